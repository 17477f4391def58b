#include "cli/pagepdf.h"

#include "cli/clicommand.h"
#include "cli/symbolfile.h"
#include "archive/codiceqrstampa.h"
#include "report/reportrenderer.h"

int WritePagePdf(const QString& description, const QString& pdf,
                 const std::function<ReportTemplate(const PrintedSymbolPtr& symbol)>& fill)
{
    if (!SymbolFits(description))
        return CliCall::fail(SymbolTooLongMessage(), kCliTooLong);
    QString error;
    if (!RenderReportToPdf(pdf, fill(SimboloStampato(description)), &error))
        return CliCall::fail(error);
    return kCliOk;
}
