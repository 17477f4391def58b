#pragma once
#include "report/reporttemplate.h"

#include <QString>
#include <functional>

// Writes to a PDF file the page a window prints: fill gets the path of the symbol bitmap of
// the description and returns the filled template. The bitmap is written into a folder of its
// own, so a batch run never touches the one the windows keep in the program folder. Returns
// the exit code, having said what went wrong: kCliTooLong when the description does not fit in
// a symbol (no PDF is written), kCliFailed when a file cannot be written.
int WritePagePdf(const QString& description, const QString& pdf,
                 const std::function<ReportTemplate(const QString& bitmap)>& fill);
