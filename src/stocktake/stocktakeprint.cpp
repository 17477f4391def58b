/*
 * Builds the two print-outs of a count as report templates, one page at a time, and hands each
 * back as a job that draws a page when asked for its index. Count sheets have rows of fixed
 * height, so a page's lines follow from its index alone. The record mixes blocks of different
 * heights, so layOutRecord first decides what goes where and recordPage then draws exactly that.
 * Both draw through PageBuilder, whose coordinates count from the sheet's corner. The heights
 * reserved by the layout and the offsets used in drawing are separate figures that have to be
 * changed together.
 */
#include "stocktake/stocktakeprint.h"
#include "ledger/movement.h"
#include "platform/dates.h"
#include "qr/codiceqrstampa.h"
#include "report/reportrenderer.h"

#include <QPageSize>
#include <algorithm>
#include <cmath>

namespace {

// The A4 sheet in report units (1/96 inch) and the part of it the pages use.
constexpr double kPageWidth = 793.7;
// The printed width runs from 40 to 753.7, so a full-width line measures 713.7 units.
constexpr double kLeft = 40;
constexpr double kRight = kPageWidth - 40;
constexpr double kTop = 40;
// Rows, signatures and the "Contato da" line must end above this height; the foot of the page is
// drawn from here down.
constexpr double kFooterTop = 1070;
constexpr unsigned kGrey = 0x606060;
constexpr unsigned kRule = 0x9A9A9A;

// Adds objects to a page.
class PageBuilder
{
public:
    explicit PageBuilder(const QString& title)
    {
        m_page.title = title;
        // The margins repeat the limits used for drawing: the bottom one is 1122.5 - 1070 - 20 =
        // 32.5, which leaves 20 units under the footer rule for its text.
        m_page.page.margins = QMarginsF(kLeft, kTop, kPageWidth - kRight, 1122.5 - kFooterTop - 20);
    }

    // Appends a text object and returns it, so that the caller can set what has no parameter here,
    // such as colour, wrapping or a frame. Finish with the reference before adding another object,
    // since adding may move the ones already held.
    ReportObject& text(double x, double y, double width, double height, const QString& text, double points = 9,
                       bool bold = false, ReportAlign align = ReportAlign::Left)
    {
        ReportObject object;
        // The number is the count of all objects so far, whatever their kind, so no two objects of
        // a page share a name.
        object.name = QStringLiteral("txt%1").arg(m_page.objects.size());
        object.kind = ReportObjectKind::Text;
        object.rect = QRectF(x, y, width, height);
        object.text = text;
        object.points = points;
        object.bold = bold;
        object.align = align;
        m_page.objects.push_back(std::move(object));
        return m_page.objects.back();
    }

    void rule(double x, double y, double width, double lineWidth = 0.75, unsigned color = kRule)
    {
        ReportObject object;
        object.name = QStringLiteral("lin%1").arg(m_page.objects.size());
        object.kind = ReportObjectKind::Line;
        object.rect = QRectF(x, y, width, 0);
        object.lineWidth = lineWidth;
        object.color = color;
        m_page.objects.push_back(std::move(object));
    }

    // A frame is a text object with nothing written in it; this is the empty field in which the
    // counted quantity is written by hand.
    void box(double x, double y, double width, double height)
    {
        ReportObject& object = text(x, y, width, height, QString());
        object.frame = true;
        object.lineWidth = 1;
    }

    void symbol(double x, double y, double size, PrintedSymbolPtr symbol)
    {
        ReportObject object;
        object.name = QStringLiteral("qr%1").arg(m_page.objects.size());
        object.kind = ReportObjectKind::Picture;
        object.rect = QRectF(x, y, size, size);
        object.symbol = std::move(symbol);
        m_page.objects.push_back(std::move(object));
    }

    // The line at the foot of every page.
    void footer(const QString& left, int page, int pages)
    {
        rule(kLeft, kFooterTop, kRight - kLeft, 0.75, kGrey);
        text(kLeft, kFooterTop + 4, 520, 14, left, 8).color = kGrey;
        // Pages are numbered from 0 in the code and from 1 on paper: index 0 of 3 prints "Pagina 1
        // di 3".
        text(kRight - 160, kFooterTop + 4, 160, 14, QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(pages), 8,
             false, ReportAlign::Right)
            .color = kGrey;
    }

    // Moves the page out, so it has to be the last call on a builder.
    ReportTemplate take() { return std::move(m_page); }

private:
    ReportTemplate m_page;
};

QString moment(const QDateTime& when)
{
    return FormatDate(when.date()) + u' ' + when.time().toString(QStringLiteral("HH:mm"));
}

QString euro(double value)
{
    return QStringLiteral("€ ") + FormatAmount(value);
}

// Puts the sign before the currency mark and formats the absolute value, so a minus is not written
// twice: -12.5 gives "-€ " followed by the amount 12.5. Zero gets no sign.
QString signedEuro(double value)
{
    return (value > 0   ? QStringLiteral("+€ ")
            : value < 0 ? QStringLiteral("-€ ")
                        : QStringLiteral("€ ")) +
           FormatAmount(std::abs(value));
}

// Only the plus has to be added, as the number brings its own minus: 3 gives "+3", -2 gives "-2"
// and 0 gives "0".
QString signedQuantity(std::int64_t value)
{
    return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value);
}

// The heading of every page: the count and its moment, its description and cards.
double heading(PageBuilder& page, const QString& kind, const StocktakeHeader& h)
{
    page.text(kLeft, kTop, kRight - kLeft, 24, kind, 15, true);
    page.text(kLeft, kTop + 26, kRight - kLeft, 16, StocktakeHeading(h), 10.5, true);
    // The dash belongs to the description, so a count without one starts straight with its cards.
    QString about = h.description.isEmpty() ? QString() : h.description + QStringLiteral(" — ");
    about += QStringLiteral("Schede: ") + h.filter.text();
    page.text(kLeft, kTop + 44, kRight - kLeft, 14, about, 9).color = kGrey;
    page.rule(kLeft, kTop + 62, kRight - kLeft, 1.5, 0x000000);
    return kTop + 70;
}

// ---- Count sheets --------------------------------------------------------------------------

constexpr double kSheetRowsTop = 140;
constexpr double kSheetRowHeight = 80;
constexpr double kSymbolSize = 68;
// Whole rows between the column titles and the "Contato da" line: (1070 - 60 - 140) / 80 = 10.875,
// cut to 10. The last row then ends at 940, well above that line at 1030.
constexpr int kSheetRows = static_cast<int>((kFooterTop - 60 - kSheetRowsTop) / kSheetRowHeight);

// Left edges of the columns. The widths are given where the cells are drawn, so moving an edge
// means checking the cell to its left: the symbol starts at 570 and is 68 wide, which ends it at
// 638, before the counted column at 650.
struct SheetColumns
{
    double code = kLeft;
    double description = kLeft + 104;
    double unit = kLeft + 328;
    double location = kLeft + 366;
    double expected = kLeft + 470;
    double symbol = kLeft + 530;
    double counted = kLeft + 610;
};

// Draws one count sheet by itself, working out its lines from the page index, so pages can be
// asked for in any order and more than once.
ReportTemplate sheetPage(const StocktakeReview& review, bool showExpected, const QDateTime& printedAt, int index,
                         int pages)
{
    const SheetColumns c;
    PageBuilder page(QStringLiteral("Fogli di conteggio"));
    const double top = heading(page, QStringLiteral("Foglio di conteggio"), review.header);
    page.text(c.code, top + 2, 100, 14, QStringLiteral("Codice"), 8.5, true);
    page.text(c.description, top + 2, 220, 14, QStringLiteral("Descrizione"), 8.5, true);
    page.text(c.unit, top + 2, 36, 14, QStringLiteral("U.M."), 8.5, true);
    page.text(c.location, top + 2, 100, 14, QStringLiteral("Collocazione"), 8.5, true);
    // Without the expected stock both the title and the figures are left out, but the column keeps
    // its space, so the others stand in the same place on either kind of sheet.
    if (showExpected)
        page.text(c.expected, top + 2, 54, 14, QStringLiteral("Attesi"), 8.5, true, ReportAlign::Right);
    page.text(c.symbol, top + 2, kSymbolSize, 14, QStringLiteral("Simbolo"), 8.5, true, ReportAlign::Center);
    page.text(c.counted, top + 2, kRight - c.counted, 14, QStringLiteral("Contati"), 8.5, true, ReportAlign::Center);
    page.rule(kLeft, top + 20, kRight - kLeft);

    const std::size_t first = static_cast<std::size_t>(index) * kSheetRows;
    const std::size_t last = std::min(review.lines.size(), first + kSheetRows);
    double y = kSheetRowsTop;
    for (std::size_t i = first; i < last; ++i, y += kSheetRowHeight) {
        const StocktakeLine& line = review.lines[i];
        page.text(c.code, y + 6, 100, 30, line.code, 9.5, true).wordWrap = true;
        page.text(c.code, y + 40, 100, 14, QStringLiteral("scheda %1").arg(line.position), 7.5).color = kGrey;
        // Up to 62 units of wrapped text fit within the 80 of a row, clear of the rule drawn at y
        // + 79.
        page.text(c.description, y + 6, 218, 62, line.description, 9).wordWrap = true;
        page.text(c.unit, y + 6, 36, 14, line.unit, 9);
        page.text(c.location, y + 6, 100, 62, line.location, 9).wordWrap = true;
        if (showExpected)
            page.text(c.expected, y + 6, 54, 14, QString::number(line.expected), 9.5, false, ReportAlign::Right);
        // The symbol is made from the description, not from the code. The window's scan box looks
        // cards up by description as well, so the two have to keep using the same field.
        page.symbol(c.symbol, y + 6, kSymbolSize, PrintedSymbolFor(line.description));
        page.box(c.counted + 4, y + 14, kRight - c.counted - 4, 46);
        page.rule(kLeft, y + kSheetRowHeight - 1, kRight - kLeft, 0.5);
    }
    // Placed from the foot of the page and not after the last row, so it stands at the same height
    // on a sheet that is only partly filled.
    page.text(kLeft, kFooterTop - 40, kRight - kLeft, 16,
              QStringLiteral("Contato da: ______________________________   Data e ora: ____________________   "
                             "Firma: ______________________"),
              9);
    page.footer(QStringLiteral("%1 — fogli stampati il %2").arg(StocktakeHeading(review.header), moment(printedAt)),
                index, pages);
    return page.take();
}

// ---- Record ----------------------------------------------------------------------------------

constexpr double kRecordRow = 16;
// The lowest point a block of the record may reach: 1070 - 10 = 1060.
constexpr double kRecordBottom = kFooterTop - 10;

// One thing placed on a page of the record: what it is, which line it shows, where.
struct Placed
{
    enum Kind
    {
        Summary,
        InventoryTitle,
        InventoryHead,
        InventoryRow,
        InventoryTotal,
        DifferencesTitle,
        DifferencesHead,
        DifferenceRow,
        NoDifference,
        DifferenceTotals,
        Signatures
    };
    Kind kind;
    std::size_t line = 0;
    double y = 0;
};

// Room reserved for the two blocks that are drawn by functions of their own. The summary draws
// down to y + 136 and the signatures down to y + 142, so both fit in 150; raise these figures if
// either block grows.
constexpr double kSummaryHeight = 150;
constexpr double kSignaturesHeight = 150;

// Lays the record out: which things go on which page.
std::vector<std::vector<Placed>> layOutRecord(const StocktakeReview& review, const std::vector<std::size_t>& differing)
{
    std::vector<std::vector<Placed>> pages(1);
    double y = kTop + 70;
    // The head to repeat when a table runs on to another page. The lambda reads it by reference,
    // so it has to be switched before the rows of the second table are placed.
    Placed::Kind head = Placed::InventoryHead;
    const auto place = [&](Placed::Kind kind, double height, std::size_t line = 0, double keep = 0) {
        // The keep is room that must also be free below the block, though the block does not use
        // it up. A block that ends exactly on the limit still fits.
        if (y + height + keep > kRecordBottom) {
            pages.emplace_back();
            y = kTop + 70;
            // Only a row that opens a page needs the column titles above it again; a title, a
            // total or the signatures start the page without them. The 22 added is the height with
            // which the heads are placed below.
            if (kind == Placed::InventoryRow || kind == Placed::DifferenceRow) {
                pages.back().push_back({head, 0, y});
                y += 22;
            }
        }
        pages.back().push_back({kind, line, y});
        y += height;
    };
    place(Placed::Summary, kSummaryHeight);
    // Keeps the title together with the head and one row: 24 + 22 + 16 = 62 units must be free, or
    // all of it moves to the next page.
    place(Placed::InventoryTitle, 24, 0, 22 + kRecordRow);
    place(Placed::InventoryHead, 22);
    for (std::size_t i = 0; i < review.lines.size(); ++i)
        place(Placed::InventoryRow, kRecordRow, i);
    place(Placed::InventoryTotal, 30);
    head = Placed::DifferencesHead;
    place(Placed::DifferencesTitle, 24, 0, 22 + kRecordRow);
    if (differing.empty()) {
        // Takes the place of the whole table, head included, when no line has a difference.
        place(Placed::NoDifference, 24);
    } else {
        place(Placed::DifferencesHead, 22);
        for (const std::size_t i : differing)
            place(Placed::DifferenceRow, kRecordRow, i);
    }
    place(Placed::DifferenceTotals, 44);
    // Placed as one block, so the signatures are never split over two pages.
    place(Placed::Signatures, kSignaturesHeight);
    return pages;
}

// Both tables of the record use these edges, so their first columns line up. The inventory has no
// fourth figure and lets its value run from c to the right edge.
struct RecordColumns
{
    double code = kLeft;
    double description = kLeft + 96;
    double unit = kLeft + 356;
    double a = kLeft + 392; // inventory: stock; differences: expected
    double b = kLeft + 456; // unit cost; counted
    double c = kLeft + 540; // value; difference
    double d = kLeft + 604; // differences: value
};

// The number of titles decides how many columns are drawn: six for the inventory, seven for the
// differences. The two arrays hold seven entries, so a longer list of titles would read past them.
void tableHead(PageBuilder& page, double y, const QStringList& titles, bool differences)
{
    const RecordColumns c;
    const double widths[] = {92, 256, 32, 60, 80, 60, kRight - c.d};
    const double xs[] = {c.code, c.description, c.unit, c.a, c.b, c.c, c.d};
    for (int i = 0; i < titles.size(); ++i) {
        // The stock, cost and value of the inventory reach the right edge.
        const double width = !differences && i == titles.size() - 1 ? kRight - xs[i] : widths[i];
        page.text(xs[i], y + 3, width, 14, titles[i], 8.5, true, i >= 3 ? ReportAlign::Right : ReportAlign::Left);
    }
    page.rule(kLeft, y + 19, kRight - kLeft);
}

void summary(PageBuilder& page, const StocktakeReview& review, double y)
{
    const StocktakeHeader& h = review.header;
    // The review keeps the number of uncounted cards, and the counted ones are what remains: 120
    // lines with 45 uncounted give 75.
    const int counted = static_cast<int>(review.lines.size()) - review.uncounted;
    page.text(kLeft, y, kRight - kLeft, 16,
              QStringLiteral("Giacenze al %1, momento del conteggio.").arg(moment(h.when)), 9.5);
    page.text(kLeft, y + 18, kRight - kLeft, 16,
              QStringLiteral("Schede del conteggio: %1; contate: %2; non contate: %3 (%4).")
                  .arg(review.lines.size())
                  .arg(counted)
                  .arg(review.uncounted)
                  .arg(h.uncountedToZero ? QStringLiteral("portate a zero") : QStringLiteral("lasciate invariate")),
              9.5);
    page.text(kLeft, y + 36, kRight - kLeft, 32,
              h.closed ? QStringLiteral("Confermato il %1 da %2: una rettifica inventariale per ogni scheda con "
                                        "differenza, datata al momento del conteggio.")
                             .arg(moment(h.closedAt), h.closedBy)
                       : QStringLiteral("Conteggio ancora aperto: nessuna rettifica è stata registrata."),
              9.5)
        .wordWrap = true;
    // The method of valuation in a box of its own, its text kept off the frame.
    ReportObject& box = page.text(kLeft, y + 74, kRight - kLeft, 62, QString());
    box.frame = true;
    box.fill = 0xF2F2F2;
    box.lineWidth = 0.5;
    box.color = 0x808080;
    page.text(kLeft + 8, y + 80, kRight - kLeft - 16, 52,
              QStringLiteral("Metodo di valutazione: giacenza al momento del conteggio (per le schede contate la "
                             "quantità contata; per le altre la giacenza attuale meno i movimenti successivi, o zero "
                             "se così scelto); valore al costo medio ponderato dei carichi registrati fino a quel "
                             "momento o, per gli articoli senza carichi, al costo della scheda."),
              9)
        .wordWrap = true;
}

void signatures(PageBuilder& page, double y)
{
    page.text(kLeft, y + 10, kRight - kLeft, 16, QStringLiteral("Firme"), 11, true);
    // Two equal halves of 356.85 units, starting at 40 and 396.85; the lines are drawn shorter
    // than a half so that the two signatures stay apart.
    const double half = (kRight - kLeft) / 2;
    for (int i = 0; i < 2; ++i) {
        const double x = kLeft + i * half;
        page.text(x, y + 36, half - 24, 14,
                  i == 0 ? QStringLiteral("Conteggio eseguito da") : QStringLiteral("Controllato da"), 9);
        page.rule(x, y + 84, half - 30, 0.75, 0x000000);
        page.text(x, y + 88, half - 30, 14, QStringLiteral("Nome e firma"), 8).color = kGrey;
        page.rule(x, y + 124, 150, 0.75, 0x000000);
        page.text(x, y + 128, 150, 14, QStringLiteral("Data"), 8).color = kGrey;
    }
}

// Draws the things placed on one page, each at the height the layout gave it. Nothing is measured
// or moved here, so a change to what a block draws has to be matched by its height in
// layOutRecord.
ReportTemplate recordPage(const StocktakeReview& review, const std::vector<Placed>& things, const QDateTime& printedAt,
                          int index, int pages)
{
    const RecordColumns c;
    PageBuilder page(QStringLiteral("Verbale di inventario fisico"));
    heading(page, QStringLiteral("Verbale di inventario fisico"), review.header);
    const QStringList inventoryTitles{QStringLiteral("Codice"),         QStringLiteral("Descrizione"),
                                      QStringLiteral("U.M."),           QStringLiteral("Giacenza"),
                                      QStringLiteral("Costo unitario"), QStringLiteral("Valore")};
    const QStringList differenceTitles{
        QStringLiteral("Codice"),  QStringLiteral("Descrizione"), QStringLiteral("U.M."),  QStringLiteral("Attesi"),
        QStringLiteral("Contati"), QStringLiteral("Differenza"),  QStringLiteral("Valore")};
    // What both tables show of a card first.
    const auto cardCells = [&](const StocktakeLine& line, double y) {
        page.text(c.code, y + 1, 92, 14, line.code, 8.5);
        page.text(c.description, y + 1, 254, 14, line.description, 8.5);
        page.text(c.unit, y + 1, 32, 14, line.unit, 8.5);
    };
    for (const Placed& thing : things) {
        const double y = thing.y;
        // For the kinds that are not rows the index means nothing, and in a count without lines it
        // points nowhere, hence the null. The row cases use the pointer unchecked because their
        // indices were taken from these same lines.
        const StocktakeLine* line = thing.line < review.lines.size() ? &review.lines[thing.line] : nullptr;
        switch (thing.kind) {
        case Placed::Summary:
            summary(page, review, y);
            break;
        case Placed::InventoryTitle:
            page.text(kLeft, y + 4, kRight - kLeft, 18,
                      QStringLiteral("Inventario al %1").arg(moment(review.header.when)), 11, true);
            break;
        case Placed::InventoryHead:
            tableHead(page, y, inventoryTitles, false);
            break;
        case Placed::DifferencesHead:
            tableHead(page, y, differenceTitles, true);
            break;
        case Placed::InventoryRow:
            cardCells(*line, y);
            page.text(c.a, y + 1, 60, 14, QString::number(line->stock), 8.5, false, ReportAlign::Right);
            page.text(c.b, y + 1, 80, 14, FormatAmount(line->unitCost), 8.5, false, ReportAlign::Right);
            page.text(c.c, y + 1, kRight - c.c, 14, FormatAmount(line->value), 8.5, false, ReportAlign::Right);
            break;
        case Placed::InventoryTotal:
            page.rule(kLeft, y + 2, kRight - kLeft, 1, 0x000000);
            page.text(kLeft, y + 7, kRight - kLeft, 16,
                      QStringLiteral("Valore totale dell'inventario: %1").arg(euro(review.stockValue)), 10, true,
                      ReportAlign::Right);
            break;
        case Placed::DifferencesTitle:
            // The number comes from the review's own tally, whereas the rows come from the lines
            // whose difference is not 0; the two have to agree.
            page.text(kLeft, y + 4, kRight - kLeft, 18,
                      QStringLiteral("Differenze fra contato e giacenza (%1 schede)").arg(review.differing), 11, true);
            break;
        case Placed::DifferenceRow:
            cardCells(*line, y);
            page.text(c.a, y + 1, 60, 14, QString::number(line->expected), 8.5, false, ReportAlign::Right);
            // A card nobody counted can still appear among the differences, so the missing count
            // is written out in words instead of being read.
            page.text(c.b, y + 1, 80, 14,
                      line->counted ? QString::number(*line->counted) : QStringLiteral("non contata"), 8.5, false,
                      ReportAlign::Right);
            page.text(c.c, y + 1, 60, 14, signedQuantity(line->difference), 8.5, false, ReportAlign::Right);
            page.text(c.d, y + 1, kRight - c.d, 14, signedEuro(line->differenceValue), 8.5, false, ReportAlign::Right);
            break;
        case Placed::NoDifference:
            page.text(kLeft, y + 4, kRight - kLeft, 16,
                      QStringLiteral("Nessuna differenza: ogni scheda contata corrisponde alla giacenza."), 9.5);
            break;
        case Placed::DifferenceTotals:
            page.rule(kLeft, y + 2, kRight - kLeft, 1, 0x000000);
            page.text(kLeft, y + 7, kRight - kLeft, 16,
                      QStringLiteral("Differenze positive: %1    Differenze negative: %2    Saldo: %3")
                          .arg(signedEuro(review.positiveValue), signedEuro(review.negativeValue),
                               signedEuro(review.positiveValue + review.negativeValue)),
                      10, true, ReportAlign::Right);
            break;
        case Placed::Signatures:
            signatures(page, y);
            break;
        }
    }
    page.footer(QStringLiteral("%1 — verbale stampato il %2").arg(StocktakeHeading(review.header), moment(printedAt)),
                index, pages);
    return page.take();
}

} // namespace

QString StocktakeHeading(const StocktakeHeader& header)
{
    return QStringLiteral("Inventario fisico n. %1 del %2").arg(header.number).arg(moment(header.when));
}

QPageLayout StocktakePageLayout()
{
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
    // Makes the drawing area the whole sheet. The pages keep their own margins in coordinates
    // counted from the sheet's corner, so an area already reduced by the 10 mm margins would not
    // match them.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// The job holds the review through the shared pointer and copies of the rest, so it can be run
// after this call has returned. The time of printing is fixed here, which gives every page the
// same one.
StocktakePrint StocktakeSheets(const std::shared_ptr<const StocktakeReview>& review, bool showExpected,
                               const QDateTime& printedAt)
{
    // Rounds up to whole pages: 25 lines give (25 + 9) / 10 = 3 and 20 give 2. A count without
    // lines would give 0, so at least one page is forced.
    const int pages =
        std::max(1, static_cast<int>((review->lines.size() + kSheetRows - 1) / static_cast<std::size_t>(kSheetRows)));
    return {QStringLiteral("Fogli di conteggio"), pages,
            ReportPagesJob(pages, [review, showExpected, printedAt, pages](int page) {
                return sheetPage(*review, showExpected, printedAt, page, pages);
            })};
}

// The layout is made once, before any page is drawn, because each footer needs the total number of
// pages. The job shares it, and since it holds indices into the lines, it must be used with the
// same, unchanged review.
StocktakePrint StocktakeRecord(const std::shared_ptr<const StocktakeReview>& review, const QDateTime& printedAt)
{
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < review->lines.size(); ++i) {
        if (review->lines[i].difference != 0)
            differing.push_back(i);
    }
    auto layout = std::make_shared<const std::vector<std::vector<Placed>>>(layOutRecord(*review, differing));
    const int pages = static_cast<int>(layout->size());
    return {QStringLiteral("Verbale di inventario fisico"), pages,
            ReportPagesJob(pages, [review, layout, printedAt, pages](int page) {
                return recordPage(*review, (*layout)[static_cast<std::size_t>(page)], printedAt, page, pages);
            })};
}
