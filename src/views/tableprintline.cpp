/*
 * Builds fixed-width text lines from the article table, one per row, under a heading literal
 * spaced to the same widths.
 */
#include "views/tableprintline.h"

#include "platform/textrules.h"
#include "transfer/articletable.h"
#include "views/cardline.h"

namespace {
struct Piece
{
    int column;
    int width;
};
// The heading's spacing is typed by hand, so a width changed here needs the same change in
// TablePrintHeading().
constexpr Piece kPieces[] = {{1, 28}, {2, 28}, {3, 30}, {5, 28}, {12, 10}, {14, 12}};
constexpr int kValueColumn = 15;
} // namespace

QString TablePrintHeading()
{
    return QStringLiteral("Codice articolo               Tipologia                     Marca e modello"
                          "                 Fornitore                     Giacenza    Costo         Valore");
}

QString TablePrintLine(const ArticleTable& table, int row)
{
    QString line;
    // The pieces take 136 characters and their gaps 12, so 170 leaves 22 for the value.
    line.reserve(170);
    for (const Piece& piece : kPieces) {
        AppendFitted(line, TrimUnicode(table.cellText(row, piece.column)), piece.width);
        line.append(u"  ");
    }
    line.append(TrimUnicode(table.cellText(row, kValueColumn)));
    return line;
}

QStringList TablePrintLines(const ArticleTable& table)
{
    QStringList lines;
    lines.reserve(table.rowCount());
    for (int r = 0; r < table.rowCount(); ++r)
        lines.append(TablePrintLine(table, r));
    return lines;
}
