#pragma once
#include <QByteArray>
#include <QString>

// The first bytes of a file an import should read as CSV: when they are those of a workbook of
// Excel (.xlsx, or .xls of Excel 97-2003) or of LibreOffice Calc (.ods), whatever the file's
// name, the Italian message that names it and says how to save it as CSV; empty otherwise.
QString WorkbookMessage(const QByteArray& head);

// How many first bytes WorkbookMessage looks at.
inline constexpr qsizetype kWorkbookHeadBytes = qsizetype{64} * 1024;
