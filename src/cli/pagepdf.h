#pragma once
#include "platform/printedsymbol.h"
#include "platform/reportsink.h"
#include "report/reporttemplate.h"

#include <QString>
#include <functional>

class QPageLayout;

// Writes the pages of the job to a PDF file as one whole-file replace: a failure (a full disk,
// a folder that cannot be written) leaves the old file as it was and is said with the file and
// the reason. Returns the exit code.
int WritePdfFile(const QString& pdf, const QPageLayout& layout, const PaintJob& job);

// Writes to a PDF file the page a window prints: fill gets the symbol of the description, as
// the windows print it, and returns the filled template. No symbol file is written, so a batch
// run never touches the one the windows keep in the program folder. Returns
// the exit code, having said what went wrong: kCliTooLong when the description does not fit in
// a symbol (no PDF is written), kCliFailed when a file cannot be written.
int WritePagePdf(const QString& description, const QString& pdf,
                 const std::function<ReportTemplate(const PrintedSymbolPtr& symbol)>& fill);
