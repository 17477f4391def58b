/*
 * Looks up cards by the text scanned from a label and prints their positions, one for each match.
 * The cards are read under ChangeSayingFailures, and printing waits until the reading has ended
 * well.
 */
#include "cli/trovacommand.h"

#include "archive/trovadescrizione.h"
#include "cli/movimenticommands.h"
#include "ledger/datastore.h"

namespace {

int runTrova(const CliCall& call)
{
    int exitCode = kCliOk;
    const std::unique_ptr<DataStore> store = call.dataStore(exitCode);
    if (!store)
        return exitCode;
    const ScannedDescription scanned(call.value(QStringLiteral("scansione")));
    std::vector<int> found;
    exitCode = ChangeSayingFailures([&] {
        // A scan that cannot match any card skips the reading and ends in the same failure as a
        // search without results.
        if (scanned.findsAny()) {
            store->readCards(1, [&](int position, const TSchedaArticolo& card) {
                if (scanned.finds(card))
                    found.push_back(position);
                // Returned for matches too, so the search goes on and cards sharing a description
                // are all listed.
                return true;
            });
        }
        return int(kCliOk);
    });
    if (exitCode != kCliOk)
        return exitCode;
    if (found.empty())
        return CliCall::fail(QStringLiteral("nessuna scheda con questa descrizione"));
    // Printed only now, so a failure halfway through the reading leaves no partial list.
    for (int position : found)
        CliCall::print(QString::number(position));
    return kCliOk;
}

} // namespace

CliCommand TrovaCommand()
{
    return {QStringLiteral("trova"),
            QStringLiteral("scrive le posizioni delle schede la cui descrizione è il testo letto da un'etichetta"),
            {FolderOption(),
             ServerOption(),
             {QStringLiteral("scansione"), QStringLiteral("TESTO"),
              QStringLiteral("il testo del codice QR letto (spazi iniziali e finali esclusi)"), true}},
            {},
            runTrova};
}
