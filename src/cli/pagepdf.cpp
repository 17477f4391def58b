/*
 * Turns print jobs into PDF files for the command line, answering with an exit code; a page with a
 * symbol goes through the same writer as other jobs.
 */
#include "cli/pagepdf.h"

#include "cli/clicommand.h"
#include "cli/symbolfile.h"
#include "platform/printercanvas.h"
#include "qr/codiceqrstampa.h"
#include "report/reportrenderer.h"

int WritePdfFile(const QString& pdf, const QPageLayout& layout, const PaintJob& job)
{
    QString error;
    if (!RenderJobToPdf(pdf, layout, job, &error))
        return CliCall::fail(QStringLiteral("impossibile scrivere il PDF: %1").arg(error));
    return kCliOk;
}

int WritePagePdf(const QString& description, const QString& pdf,
                 const std::function<ReportTemplate(const PrintedSymbolPtr& symbol)>& fill)
{
    // Checked before fill runs, so a text that is too long leaves an existing PDF untouched.
    if (!SymbolFits(description))
        return CliCall::fail(SymbolTooLongMessage(), kCliTooLong);
    const ReportTemplate page = fill(PrintedSymbolFor(description));
    return WritePdfFile(pdf, ReportPageLayout(page), ReportJob(page));
}
