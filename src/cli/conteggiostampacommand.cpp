/*
 * Writes a count to a PDF, either as sheets to count with or as the record of a closed count. The
 * choice is made from the options and from the state of the count, then WithCount() opens the
 * ledger for reading and the pages are built from a review.
 */
#include "cli/conteggiostampacommand.h"

#include "cli/conteggiocommands.h"
#include "cli/drawingcommands.h"
#include "cli/pagepdf.h"
#include "stocktake/stocktakeprint.h"

namespace {

int runConteggioStampa(const CliCall& call)
{
    const bool sheets = call.isSet(QStringLiteral("fogli"));
    // This needs nothing from the archive, so it is refused before the ledger is opened.
    if (call.isSet(QStringLiteral("giacenza")) && !sheets)
        return call.usageError(QStringLiteral("--giacenza vale soltanto con --fogli"));
    // mustBeOpen is false because a closed count is wanted for the record; the opposite check,
    // that it is closed, is made inside.
    return WithCount(
        call, CountAccess::Read, false, [&](const QString&, Ledger&, Stocktakes& counts, int number) -> int {
            const StocktakeHeader header = counts.header(number);
            if (!sheets && !header.closed)
                return call.usageError(QStringLiteral("il conteggio %1 è ancora aperto: il verbale si stampa dopo la "
                                                      "conferma (con --fogli si stampano i fogli per contare)")
                                           .arg(number));
            // The review is handed over by shared pointer, so the drawing job can hold on to it
            // until WritePdfFile() runs it.
            auto review = std::make_shared<const StocktakeReview>(counts.review(number, false));
            const QDateTime now = QDateTime::currentDateTime();
            const StocktakePrint print = sheets ? StocktakeSheets(review, call.isSet(QStringLiteral("giacenza")), now)
                                                : StocktakeRecord(review, now);
            const int exitCode = WritePdfFile(call.value(QStringLiteral("pdf")), StocktakePageLayout(), print.job);
            // The pages are announced only after a successful writing; otherwise the exit code of
            // WritePdfFile() is passed on.
            if (exitCode == kCliOk)
                CliCall::print(
                    QStringLiteral("Scritto %1: %2 pagine.").arg(call.value(QStringLiteral("pdf"))).arg(print.pages));
            return exitCode;
        });
}

} // namespace

CliCommand ConteggioStampaCommand()
{
    // Name, options and texts come from the common usages, and just the function to run is set
    // here, so the two programs describe the command alike.
    CliCommand command = DrawingCommandUsages().conteggioStampa;
    command.run = runConteggioStampa;
    return command;
}
