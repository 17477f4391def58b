/*
 * Turns card lines into printed pages in two steps. LayOutCardList only measures, giving each text
 * a page number, a top-left point, a font size and a weight. PrintCardList passes the report sink
 * a callback that paints those texts in order and starts a new page whenever the page number
 * rises. Both steps take their font from printerFont and measure on the painter's device, so the
 * spacing fits what is drawn.
 */
#include "views/printcardlist.h"
#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/reportsink.h"
#include "platform/textrules.h"
#include "platform/waitcursor.h"
#include "views/findnext.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

QFont printerFont(int points, bool bold)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(points);
    font.setBold(bold);
    font.setUnderline(false);
    return font;
}

// Measuring against the device gives the height in its own units, so every distance built on it
// follows the device's resolution.
double fontHeight(int points, QPaintDevice* device)
{
    return std::abs(QFontMetricsF(printerFont(points, false), device).height());
}

QPageLayout landscapeA4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(6, 6, 6, 6),
                       QPageLayout::Millimeter);
}

double printableHeight(PageCanvas& canvas, const QPageLayout& requested)
{
    // A printer knows its own printable area; other canvases use the layout asked for.
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(canvas.painter().device()))
        return paged->pageLayout().paintRectPixels(static_cast<int>(canvas.dpi())).height();
    return requested.paintRectPixels(static_cast<int>(canvas.dpi())).height();
}

// The words of text in lines no wider than width, at the printer font of the given size.
QStringList wrapped(const QString& text, int points, QPaintDevice* device, double width)
{
    const QFontMetricsF metrics(printerFont(points, false), device);
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // The first word of a line is accepted whatever its width, so a word wider than the page
        // gets a line of its own, uncut, and no empty line is produced.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

bool refusesEmptyList(CardListVariant variant)
{
    // A table without rows still prints its title and column heading.
    return variant != CardListVariant::Tabella;
}

} // namespace

QString CardListTitle(CardListVariant variant)
{
    switch (variant) {
    case CardListVariant::Inventario:
        return QStringLiteral("Inventario articoli in magazzino");
    case CardListVariant::Sottoscorta:
        return QStringLiteral("Riepilogo articoli in esaurimento");
    case CardListVariant::Tabella:
        return QStringLiteral("Tabella articoli in magazzino");
    case CardListVariant::Ricerca:
    case CardListVariant::Importazione:
        break;
    }
    return QStringLiteral("Riepilogo articoli in magazzino");
}

std::vector<PrintedText> LayOutCardList(const CardListPrint& print, const QDateTime& now, QPaintDevice* device,
                                        double pageHeight)
{
    std::vector<PrintedText> out;
    const double h14 = fontHeight(14, device);
    const double h8 = fontHeight(8, device);
    const double x = 2 * h14;
    double y = 2 * h14;
    int page = 0;
    // Writes at the current page and y but leaves y alone; the code around each call does the
    // spacing.
    auto put = [&](const QString& text, int points, bool bold = false) {
        out.push_back({page, QPointF(x, y), text, points, bold});
    };
    // The closing texts move to a new page rather than fall off the bottom of a full one.
    auto putClosing = [&](const QString& text) {
        if (y + h8 > pageHeight) {
            ++page;
            y = 2 * h8;
        }
        put(text, 8);
    };

    const QString title = CardListTitle(print.variant);
    // One dash per character makes the rules as wide as the title in a fixed-pitch font.
    const QString dashes(title.size(), u'-');
    put(dashes, 14);
    y += h14;
    put(title, 14);
    y += h14;
    put(dashes, 14);
    y += 3 * h8;

    if (print.variant == CardListVariant::Tabella) {
        put(print.heading, 8, true);
        y += 3 * h8;
    }
    for (const QString& line : print.lines) {
        // Keeps room for the row and a gap below it. With h8 = 10 and a page height of 500 the
        // limit is 470: a row at y = 460 is printed, the next one at 480 goes to y = 20 on a new
        // page.
        if (y >= pageHeight - 3 * h8) {
            ++page;
            y = 2 * h8;
        }
        put(line, 8);
        y += 2 * h8;
    }

    const QString underscores(20, u'_');
    putClosing(underscores);
    if (print.variant == CardListVariant::Inventario) {
        y += 3 * h8;
        putClosing(QStringLiteral("VALORE TOTALE:  Euro ") + TrimBlanks(print.total));
        if (!print.totalNote.isEmpty()) {
            // A note longer than the page is wide goes on as many lines as it needs.
            y += h8;
            // The width leaves the left margin x free on the right as well. With h8 = 10 and the
            // total at y = 100, two note lines land at 120 and 130 and the closing rule at 150;
            // without a note the rule is at 120.
            for (const QString& line : wrapped(print.totalNote, 8, device, device->width() - 2 * x)) {
                y += h8;
                putClosing(line);
            }
        }
        y += 2 * h8;
        putClosing(underscores);
        y += 2 * h8;
    } else {
        y += 2 * h8;
    }
    putClosing(QStringLiteral("Stampa eseguita in data ") + FormatDate(now.date()) + QStringLiteral(" alle ore ") +
               FormatTime(now.time()));
    return out;
}

bool PrintCardList(AppContext& ctx, QWidget* parent, const CardListPrint& print)
{
    if (refusesEmptyList(print.variant) && print.lines.isEmpty()) {
        WarnEmptyList(*ctx.messages, parent);
        return false;
    }
    if (!ctx.reports)
        return false;
    const QPageLayout layout = landscapeA4();
    // Taken once before printing, so the date and time in the closing line stay the same however
    // often the sink runs the callback.
    const QDateTime now = ctx.clock ? ctx.clock->now() : QDateTime::currentDateTime();
    return ctx.reports->print(parent, CardListTitle(print.variant), layout, [&](PageCanvas& canvas) {
        const WaitCursor wait;
        QPainter& painter = canvas.painter();
        const auto texts = LayOutCardList(print, now, painter.device(), printableHeight(canvas, layout));
        int page = 0;
        int points = 0;
        bool bold = false;
        double ascent = 0;
        painter.setPen(Qt::black);
        for (const PrintedText& t : texts) {
            // Page numbers in the layout never go down, so moving forward is enough to reach each
            // text's page.
            while (page < t.page) {
                canvas.newPage();
                ++page;
                painter.setPen(Qt::black);
                // No text has size 0, so this forces the font to be set again for the first text
                // of the new page.
                points = 0;
            }
            if (t.points != points || t.bold != bold) {
                points = t.points;
                bold = t.bold;
                const QFont font = printerFont(points, bold);
                painter.setFont(font);
                ascent = QFontMetricsF(font, painter.device()).ascent();
            }
            // The layout gives the top of each text; the painter writes on the baseline.
            painter.drawText(t.at + QPointF(0, ascent), t.text);
        }
    });
}
