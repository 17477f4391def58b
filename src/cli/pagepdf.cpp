#include "cli/pagepdf.h"

#include "cli/clicommand.h"
#include "cli/symbolfile.h"
#include "report/reportrenderer.h"

#include <QTemporaryDir>

int WritePagePdf(const QString& description, const QString& pdf,
                 const std::function<ReportTemplate(const QString& bitmap)>& fill)
{
    if (!SymbolFits(description))
        return CliCall::fail(SymbolTooLongMessage(), kCliTooLong);
    QTemporaryDir work;
    if (!work.isValid())
        return CliCall::fail(QStringLiteral("impossibile creare una cartella temporanea: %1").arg(work.errorString()));
    const QString bitmap = work.filePath(QStringLiteral("CodiceQR.bmp"));
    QString error;
    if (!WriteLabelSymbolFile(description, bitmap, &error))
        return CliCall::fail(error);
    if (!RenderReportToPdf(pdf, fill(bitmap), &error))
        return CliCall::fail(error);
    return kCliOk;
}
