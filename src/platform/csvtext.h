#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// CSV text that Italian spreadsheets open as it is.

// One row: ";" between the fields, CR LF at the end. A field holding ";", a double quote or a
// line break goes in double quotes with its quotes doubled, so it stays one cell.
QString CsvRow(const QStringList& fields);

// A text for a cell, after an apostrophe when a spreadsheet would run it as a formula (a note
// "=HYPERLINK(...)" would become a live link) or when it starts with an apostrophe itself, which
// the spreadsheet would take off. Only for texts: a number ("-3") stays a number.
QString CsvTextCell(const QString& text);

// The bytes of the file: a UTF-8 byte order mark, then the text in UTF-8.
QByteArray CsvFileBytes(const QString& text);
