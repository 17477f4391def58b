#include "cli/esportacommand.h"

#include "transfer/articletable.h"
#include "transfer/csvexport.h"
#include "transfer/spreadsheetexport.h"

namespace {

int runEsporta(const CliCall& call)
{
    const std::optional<QString> folder = call.archiveFolder();
    if (!folder)
        return kCliFailed;
    QString error;
    if (call.argument(0).endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        int written = 0;
        if (!WriteCsvExport(call.argument(0), *folder, nullptr, &written, &error))
            return CliCall::fail(QStringLiteral("impossibile esportare le schede: %1").arg(error));
        CliCall::print(QStringLiteral("Schede esportate: %1").arg(written));
        return kCliOk;
    }
    ArticleTable table;
    if (!table.load(*folder, &error))
        return CliCall::fail(QStringLiteral("impossibile leggere l'archivio: %1").arg(error));
    if (!WriteSpreadsheet(call.argument(0), table, &error))
        return CliCall::fail(QStringLiteral("impossibile scrivere il file: %1").arg(error));
    CliCall::print(QStringLiteral("Schede esportate: %1").arg(table.rowCount()));
    return kCliOk;
}

} // namespace

CliCommand EsportaCommand()
{
    return {QStringLiteral("esporta"),
            QStringLiteral("scrive tutto l'archivio nel file per il foglio di calcolo della tabella articoli, "
                           "o in un file CSV"),
            {FolderOption()},
            {{QStringLiteral("FILE"), QStringLiteral("il file da scrivere (.xls, oppure .csv)")}},
            runEsporta};
}
