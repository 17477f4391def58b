/*
 * Exports the cards of a folder or server to one file whose extension picks the format. runEsporta
 * opens the store and calls exportCards inside ChangeSayingFailures, which turns the exceptions it
 * knows into a message and an exit code. Both formats read the cards through the same function,
 * from position 1.
 */
#include "cli/esportacommand.h"

#include "archive/archivio.h"
#include "cli/movimenticommands.h"
#include "ledger/datastore.h"
#include "transfer/articletable.h"
#include "transfer/csvexport.h"
#include "transfer/spreadsheetexport.h"

namespace {

// Writes the cards of the store to the file the call names, as its extension says.
int exportCards(const CliCall& call, DataStore& store)
{
    QString error;
    const auto read = [&store](const CardVisit& visit) { store.readCards(1, visit); };
    // Case does not matter, so "LISTINO.CSV" is a CSV file too. A name with another ending, not
    // just .xls, gets the spreadsheet.
    if (call.argument(0).endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        int written = 0;
        // No progress to show: the count of cards is not needed.
        if (!WriteCsvExportOf(call.argument(0), 0, read, nullptr, &written, &error))
            return CliCall::fail(QStringLiteral("impossibile esportare le schede: %1").arg(error));
        CliCall::print(QStringLiteral("Schede esportate: %1").arg(written));
        return kCliOk;
    }
    ArticleTable table;
    // The table is filled before the file is written, so a read that throws leaves an existing
    // file as it was. Only ArchivioError is handled here, for its own wording; the rest reaches
    // runEsporta.
    try {
        read([&table](int position, const TSchedaArticolo& card) {
            table.append(position, card);
            // True asks for the next card.
            return true;
        });
    } catch (const ArchivioError& e) {
        return CliCall::fail(
            QStringLiteral("impossibile leggere l'archivio: %1").arg(QString::fromStdString(e.what())));
    }
    if (!WriteSpreadsheet(call.argument(0), table, &error))
        return CliCall::fail(QStringLiteral("impossibile scrivere il file: %1").arg(error));
    CliCall::print(QStringLiteral("Schede esportate: %1").arg(table.rowCount()));
    return kCliOk;
}

int runEsporta(const CliCall& call)
{
    int exitCode = kCliOk;
    const std::unique_ptr<DataStore> store = call.dataStore(exitCode);
    if (!store)
        return exitCode;
    return ChangeSayingFailures([&] { return exportCards(call, *store); });
}

} // namespace

CliCommand EsportaCommand()
{
    return {QStringLiteral("esporta"),
            QStringLiteral("scrive tutto l'archivio nel file per il foglio di calcolo della tabella articoli, "
                           "o in un file CSV"),
            {FolderOption(), ServerOption()},
            {{QStringLiteral("FILE"), QStringLiteral("il file da scrivere (.xls, oppure .csv)")}},
            runEsporta};
}
