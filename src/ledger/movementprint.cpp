/*
 * Draws a card's movements onto a page canvas as a paged table. MovementPrintJob wraps the data in
 * a callable; when that is called with a canvas, a Pages object lives for the one call and does
 * the drawing. Its vertical position m_y is the shared state: heading() sets it to the top of the
 * page, and line() and the footer move it down. A new page therefore has to be started before
 * heading() is called, and heading() before any row.
 */
#include "ledger/movementprint.h"
#include "platform/dates.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Share of the line's width for each column: date, time, reason, quantity, stock, cost, note, user.
constexpr double kWidths[] = {0.09, 0.06, 0.16, 0.08, 0.08, 0.12, 0.25, 0.16};
constexpr double kMarginMm = 12;

QFont printFont(double points, bool bold)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

bool rightAligned(int column)
{
    return column >= 3 && column <= 5;
}

class Pages
{
public:
    Pages(PageCanvas& canvas, const MovementPrint& print) : m_canvas(canvas), m_print(print)
    {
        // Millimetres become device units by way of inches: at 300 dpi, 12 / 25.4 * 300 is about
        // 142 units on each side.
        const double margin = kMarginMm / 25.4 * canvas.dpi();
        m_area = canvas.paperRect().adjusted(margin, margin, -margin, -margin);
        m_painter = &canvas.painter();
    }

    void run()
    {
        heading(true);
        for (const QStringList& row : m_print.rows) {
            // Room is kept for this row and two more lines, the blank one and the printing date
            // that follow the last row, so the date never runs off the page.
            if (m_y + lineHeight(false) > m_area.bottom() - lineHeight(false) * 2) {
                m_canvas.newPage();
                heading(false);
            }
            line(row, false);
        }
        if (m_print.rows.empty()) {
            m_painter->setFont(printFont(9, false));
            m_painter->drawText(QPointF(m_area.left(), m_y + ascent(false)),
                                QStringLiteral("Nessun movimento registrato per questa scheda."));
            m_y += lineHeight(false);
        }
        m_y += lineHeight(false);
        m_painter->setFont(printFont(8, false));
        m_painter->drawText(QPointF(m_area.left(), m_y + ascent(false)),
                            QStringLiteral("Stampa eseguita in data ") + FormatDate(m_print.printedAt.date()) +
                                QStringLiteral(" alle ore ") + FormatTime(m_print.printedAt.time()));
    }

private:
    // Measured against the painter's device, so the height follows its resolution. It stays tied
    // to the 9 point font that line() uses; the two sizes have to change together.
    double lineHeight(bool bold) const { return QFontMetricsF(printFont(9, bold), m_painter->device()).height() * 1.5; }
    double ascent(bool bold) const { return QFontMetricsF(printFont(9, bold), m_painter->device()).ascent(); }

    void heading(bool first)
    {
        m_y = m_area.top();
        if (first) {
            m_painter->setFont(printFont(14, true));
            const QFontMetricsF title(m_painter->font(), m_painter->device());
            m_painter->drawText(QPointF(m_area.left(), m_y + title.ascent()), MovementPrintTitle);
            m_y += title.height() * 1.3;
            m_painter->setFont(printFont(10, false));
            const QFontMetricsF card(m_painter->font(), m_painter->device());
            m_painter->drawText(QPointF(m_area.left(), m_y + card.ascent()), m_print.card);
            m_y += card.height() * 1.8;
        }
        line(m_print.columns, true);
        // line() has already moved m_y below the titles, so the rule is drawn a fifth of a line
        // back up, inside the title row's spacing.
        m_painter->drawLine(QPointF(m_area.left(), m_y - lineHeight(true) * 0.2),
                            QPointF(m_area.right(), m_y - lineHeight(true) * 0.2));
    }

    void line(const QStringList& cells, bool bold)
    {
        m_painter->setFont(printFont(9, bold));
        const QFontMetricsF metrics(m_painter->font(), m_painter->device());
        double x = m_area.left();
        // Stops at the shorter of the two lists: a short row leaves its last columns blank, and
        // cells beyond the known widths are not drawn.
        for (int c = 0; c < cells.size() && c < int(std::size(kWidths)); ++c) {
            const double width = kWidths[c] * m_area.width();
            const double pad = metrics.averageCharWidth() * 0.6;
            const QRectF cell(x + pad, m_y, width - 2 * pad, lineHeight(bold));
            const QString text = metrics.elidedText(cells[c], Qt::ElideRight, cell.width());
            const auto align = Qt::AlignVCenter | (rightAligned(c) ? Qt::AlignRight : Qt::AlignLeft);
            m_painter->drawText(cell, static_cast<int>(align), text);
            x += width;
        }
        m_y += lineHeight(bold);
    }

    PageCanvas& m_canvas;
    const MovementPrint& m_print;
    QPainter* m_painter = nullptr;
    QRectF m_area;
    double m_y = 0;
};

} // namespace

QPageLayout MovementPrintLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

PaintJob MovementPrintJob(MovementPrint print)
{
    // The lambda owns the print, so the job may outlive the caller's data; Pages only refers to it
    // while run() lasts.
    return [print = std::move(print)](PageCanvas& canvas) { Pages(canvas, print).run(); };
}
