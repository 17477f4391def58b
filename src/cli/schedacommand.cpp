/*
 * Prints one card of the data home to a PDF. The position is checked as a number, the store is
 * opened, the card is read under ChangeSayingFailures, and WritePagePdf makes the page with its
 * symbol.
 */
#include "cli/schedacommand.h"

#include "archive/schedastampata.h"
#include "cli/drawingcommands.h"
#include "cli/movimenticommands.h"
#include "cli/pagepdf.h"
#include "ledger/datastore.h"
#include "platform/counttext.h"
#include "views/cardlines.h"

namespace {

int runScheda(const CliCall& call)
{
    bool ok = false;
    const QString given = call.value(QStringLiteral("posizione"));
    const int position = given.toInt(&ok);
    // Text that is not a number and numbers below 1 are refused before the store is opened.
    if (!ok || position < 1)
        return call.usageError(QStringLiteral("posizione \"%1\" non valida: serve un numero da 1 in su").arg(given));
    int exitCode = kCliOk;
    const std::unique_ptr<DataStore> store = call.dataStore(exitCode);
    if (!store)
        return exitCode;

    // Filled inside the function below and used after it, so it has to live outside.
    TSchedaArticolo scheda;
    exitCode = ChangeSayingFailures([&] {
        const int count = store->cardCount();
        // The upper limit needs the store: with 12 cards, 13 is a usage error.
        if (position > count)
            return call.usageError(
                QStringLiteral("posizione \"%1\" non valida: l'archivio contiene %2").arg(given, CardCountText(count)));
        scheda = store->readCard(position);
        // The conversion keeps the return type deduced for this function an int, whatever the type
        // of kCliOk.
        return int(kCliOk);
    });
    if (exitCode != kCliOk)
        return exitCode;

    const TestiScheda testi = TestiDaScheda(scheda);
    return WritePagePdf(scheda.text(Campo::Descrizione), call.value(QStringLiteral("pdf")),
                        [&](const PrintedSymbolPtr& symbol) {
                            ReportTemplate modello = ModelloSchedaArticolo();
                            CompilaSchedaArticolo(modello, testi, symbol);
                            return modello;
                        });
}

} // namespace

CliCommand SchedaCommand()
{
    CliCommand command = DrawingCommandUsages().scheda;
    command.run = runScheda;
    return command;
}
