#include "cli/trovacommand.h"

#include "archive/archivio.h"
#include "archive/trovadescrizione.h"

namespace {

int runTrova(const CliCall& call)
{
    const std::optional<QString> folder = call.archiveFolder();
    if (!folder)
        return kCliFailed;
    std::vector<int> found;
    try {
        found = TrovaPerDescrizione(*folder, call.value(QStringLiteral("scansione")));
    } catch (const ArchivioError& e) {
        return CliCall::failArchive(e);
    }
    if (found.empty())
        return CliCall::fail(QStringLiteral("nessuna scheda con questa descrizione"));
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
             {QStringLiteral("scansione"), QStringLiteral("TESTO"),
              QStringLiteral("il testo del codice QR letto (spazi iniziali e finali esclusi)"), true}},
            {},
            runTrova};
}
