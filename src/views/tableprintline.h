#pragma once
#include <QString>
#include <QStringList>

class ArticleTable;

// The column heading printed in bold above the table's lines; its words start where the
// pieces of a line do (characters 1, 31, 61, 93, 123, 135 and 149).
QString TablePrintHeading();

// The printed line of a table row: code, type, brand, supplier, stock and cost cut or padded
// to 28, 28, 30, 28, 10 and 12 characters with two blanks between them, then the value.
QString TablePrintLine(const ArticleTable& table, int row);

// The lines of every row, in table order.
QStringList TablePrintLines(const ArticleTable& table);
