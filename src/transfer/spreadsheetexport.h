#pragma once
#include "platform/workprogress.h"

#include <QByteArray>
#include <QString>
#include <string_view>

class ArticleTable;

// Program folder + "Magazzino_Articoli.xls".
QString SpreadsheetPath(const QString& programFolder);

// Writes the table as an HTML table with the spreadsheet markup: pure ASCII, lines ended by
// CR LF, a heading row and one row per table row (the card's position is not written). The
// file is written beside path and renamed over it only when complete, so a failure leaves an
// earlier export intact. On failure returns false with the reason in *error. Progress counts
// rows; when it says stop, nothing is written and false is returned.
bool WriteSpreadsheet(const QString& path, const ArticleTable& table, QString* error = nullptr,
                      const WorkProgress& progress = {});

// Appends a cell's UTF-8 text as it goes between the tags: trimmed, with &, < and > as
// entities, every character outside printable ASCII (control characters included, so a cell
// never breaks a line) as a numeric character reference, and each run of two or more blanks
// kept as references in a span. A malformed UTF-8 sequence becomes U+FFFD, one byte at a time.
void AppendCellText(QByteArray& out, std::string_view utf8);
