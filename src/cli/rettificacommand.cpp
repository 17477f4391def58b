/*
 * Records, as a movement with a stated cause, the gap between a card's stock and what the movement
 * ledger says. The home of the data and the card are resolved first, then the cause is checked,
 * and only then is the store asked to record. The store's answer decides which message is printed,
 * and finding no difference is a success too.
 */
#include "cli/rettificacommand.h"

#include "archive/archivio.h"
#include "cli/movimenticommands.h"
#include "ledger/datastore.h"
#include "platform/textrules.h"

namespace {

int runRettifica(const CliCall& call)
{
    int exitCode = kCliOk;
    const std::optional<CardOfHome> card = CardToChange(call, exitCode);
    if (!card)
        return exitCode;
    // Trimmed before the test, so a cause made only of blanks is refused like an empty one.
    const QString cause = TrimBlanks(call.value(QStringLiteral("causa")));
    if (cause.isEmpty())
        return call.usageError(QStringLiteral("--causa è vuota: serve il motivo della differenza"));

    return ChangeSayingFailures([&]() -> int {
        // Only the stock that is not a whole number is handled here, because its message names the
        // card; other failures pass on to ChangeSayingFailures.
        try {
            const SavedCard saved = card->store->recordDifference(card->position, cause);
            // No movement means there was nothing to record. This return also protects front()
            // below, which needs a list that is not empty.
            if (saved.movements.empty()) {
                CliCall::print(QStringLiteral("La giacenza della scheda %1 corrisponde già al registro dei "
                                              "movimenti: nessuna rettifica registrata.")
                                   .arg(card->position));
                return kCliOk;
            }
            const Movement& m = saved.movements.front();
            CliCall::print(
                QStringLiteral("Rettifica inventariale registrata: scheda %1 (%2), %3%4, giacenza da %5 a %6.")
                    .arg(m.position)
                    .arg(m.code, m.quantity > 0 ? QStringLiteral("+") : QString())
                    .arg(m.quantity)
                    .arg(m.stockBefore)
                    .arg(m.stockAfter));
            return kCliOk;
        } catch (const std::invalid_argument&) {
            return CliCall::fail(
                QStringLiteral("la giacenza della scheda %1 non è un numero intero").arg(card->position));
        }
    });
}

} // namespace

CliCommand RettificaCommand()
{
    return {QStringLiteral("rettifica"),
            QStringLiteral("registra come \"Rettifica inventariale\" la differenza tra la giacenza di una scheda e "
                           "il registro dei movimenti"),
            {FolderOption(),
             ServerOption(),
             {QStringLiteral("posizione"), QStringLiteral("N"), QStringLiteral("la posizione della scheda, da 1"), true,
              10},
             {QStringLiteral("causa"), QStringLiteral("TESTO"),
              QStringLiteral("il motivo della differenza, nella nota del movimento"), true, 200}},
            {},
            runRettifica};
}
