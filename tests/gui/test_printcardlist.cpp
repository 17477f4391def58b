/*
 * Checks the printed card list at two levels. LayOutCardList turns a list into texts with a page
 * and a position, and the tests compare these with multiples of the font heights. PrintCardList
 * sends the list to the report service, where the test context keeps the page images, and the
 * tests look for ink where the layout puts each text. Images stand in for the printer, so font
 * heights must be measured on the same kind of device that the layout is given.
 */
#include "support/guitest.h"
#include "support/testcontext.h"
#include "views/printcardlist.h"

#include <QFontMetricsF>

namespace {

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("ART-%1                        Tipo: Trapano").arg(i, 5, 10, QLatin1Char('0'));
    return lines;
}

// True when some pixel of the band is not white.
bool hasInk(const QImage& page, const QRectF& band)
{
    // Rounded outwards to whole pixels, then cut to the page so that pixel() stays in range. A
    // band wholly outside the page leaves nothing to scan and counts as blank.
    const QRect r = band.toAlignedRect().intersected(page.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

QStringList textsOf(const std::vector<PrintedText>& texts)
{
    QStringList out;
    for (const auto& t : texts)
        out << t.text;
    return out;
}

} // namespace

class TestPrintCardList : public QObject
{
    Q_OBJECT
private slots:
    void variantsTitleHeadAndFoot_data();
    void variantsTitleHeadAndFoot();
    void longListBreaksPagesWithoutHeadings();
    void closingLinesNeverFallOffTheLastPage();
    void renderedPagesShowTheTexts();
    void emptyListAndCancel();
};

void TestPrintCardList::variantsTitleHeadAndFoot_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("title");
    // The texts expected after the title and its two rows of dashes, in printing order.
    QTest::addColumn<QStringList>("after");
    const QString footer = QStringLiteral("Stampa eseguita in data 15/12/2026 alle ore 10:30:45");
    const QString underscores(20, u'_');
    QTest::newRow("search") << int(CardListVariant::Ricerca) << "Riepilogo articoli in magazzino"
                            << QStringList{"riga 1", "riga 2", underscores, footer};
    QTest::newRow("import") << int(CardListVariant::Importazione) << "Riepilogo articoli in magazzino"
                            << QStringList{"riga 1", "riga 2", underscores, footer};
    QTest::newRow("below minimum") << int(CardListVariant::Sottoscorta) << "Riepilogo articoli in esaurimento"
                                   << QStringList{"riga 1", "riga 2", underscores, footer};
    // The inventory is the one variant that closes with the total and its note, between two rows
    // of underscores.
    QTest::newRow("inventory") << int(CardListVariant::Inventario) << "Inventario articoli in magazzino"
                               << QStringList{
                                      "riga 1",           "riga 2",    underscores, "VALORE TOTALE:  Euro 10,30",
                                      "Attenzione: nota", underscores, footer};
    QTest::newRow("table") << int(CardListVariant::Tabella) << "Tabella articoli in magazzino"
                           << QStringList{"Codice  Tipologia", "riga 1", "riga 2", underscores, footer};
}

void TestPrintCardList::variantsTitleHeadAndFoot()
{
    QFETCH(int, variant);
    QFETCH(QString, title);
    QFETCH(QStringList, after);
    CardListPrint print(CardListVariant(variant), {"riga 1", "riga 2"});
    // Heading, total and note are set for every variant, so the rows also prove that a variant
    // leaves out the parts it doesn't use.
    print.heading = "Codice  Tipologia";
    // The blanks around the amount must be dropped: the inventory row expects "Euro 10,30" with
    // nothing after it.
    print.total = " 10,30 ";
    print.totalNote = "Attenzione: nota";
    QImage device(1754, 1240, QImage::Format_RGB32);
    // 5906 dots per metre are about 150 per inch, at which 1754 by 1240 pixels make an A4 page on
    // its side. The layout gets a height of 1200, a little less than the image.
    device.setDotsPerMeterX(5906);
    device.setDotsPerMeterY(5906);
    const auto texts = LayOutCardList(print, QDateTime(QDate(2026, 12, 15), QTime(10, 30, 45)), &device, 1200);
    // The dashes are as many as the letters of the title: 31 for "Riepilogo articoli in
    // magazzino".
    const QString dashes(title.size(), u'-');
    QCOMPARE(textsOf(texts), QStringList({dashes, title, dashes}) + after);

    // Vertical positions are expressed in the line heights of the two fonts, so the test holds
    // whatever font the system supplies for Courier New.
    const double h14 = std::abs(QFontMetricsF(QFont("Courier New", 14), &device).height());
    const double h8 = std::abs(QFontMetricsF(QFont("Courier New", 8), &device).height());
    QCOMPARE(texts[0].at, QPointF(2 * h14, 2 * h14));
    QCOMPARE(texts[1].at.y(), 3 * h14);
    QCOMPARE(texts[0].points, 14);
    const bool table = CardListVariant(variant) == CardListVariant::Tabella;
    QCOMPARE(texts[3].bold, table);
    const int firstLine = table ? 4 : 3;
    // List lines start three small lines below 4 * h14. The table's heading pushes them down three
    // more, to 4 * h14 + 6 * h8.
    QCOMPARE(texts[firstLine].at.y(), 4 * h14 + 3 * h8 + (table ? 3 * h8 : 0));
    // Consecutive lines lie two line heights apart, which leaves an empty line between them.
    QCOMPARE(texts[firstLine + 1].at.y() - texts[firstLine].at.y(), 2 * h8);
    for (const auto& t : texts)
        QCOMPARE(t.page, 0);
}

void TestPrintCardList::longListBreaksPagesWithoutHeadings()
{
    QImage device(1754, 1240, QImage::Format_RGB32);
    device.setDotsPerMeterX(5906);
    device.setDotsPerMeterY(5906);
    const double pageHeight = 1200;
    const double h8 = std::abs(QFontMetricsF(QFont("Courier New", 8), &device).height());
    const auto texts = LayOutCardList({CardListVariant::Ricerca, numberedLines(80)}, QDateTime::currentDateTime(),
                                      &device, pageHeight);
    int pages = 0;
    // The first three texts are the title and its dashes, so the 80 list lines have the indexes 3
    // to 82.
    for (std::size_t i = 3; i < 3 + 80; ++i) {
        const PrintedText& t = texts[i];
        QVERIFY(t.at.y() < pageHeight - 3 * h8);
        if (t.page != texts[i - 1].page) {
            // A new page starts with the next line, at the top, with nothing repeated.
            QCOMPARE(t.page, texts[i - 1].page + 1);
            QCOMPARE(t.at.y(), 2 * h8);
            QVERIFY(t.text.startsWith("ART-"));
            // The break must not come early: one more step of 2 * h8 would have taken the line
            // into the bottom three lines, which are kept free.
            QVERIFY(texts[i - 1].at.y() + 2 * h8 >= pageHeight - 3 * h8);
            ++pages;
        }
    }
    // pages counts the breaks, not the pages, so two breaks mean at least three pages.
    QVERIFY(pages >= 2);
    QCOMPARE(textsOf(texts).filter("Riepilogo articoli").size(), 1);
}

void TestPrintCardList::closingLinesNeverFallOffTheLastPage()
{
    QImage device(1754, 1240, QImage::Format_RGB32);
    device.setDotsPerMeterX(5906);
    device.setDotsPerMeterY(5906);
    const double h8 = std::abs(QFontMetricsF(QFont("Courier New", 8), &device).height());
    const double pageHeight = 1200;
    // Try every list length around a full page: the total block must always stay printable.
    for (int count = 20; count < 40; ++count) {
        CardListPrint print(CardListVariant::Inventario, numberedLines(count));
        print.total = "1,00";
        print.totalNote = "nota";
        // The whole line must fit, not just its top, hence the added h8.
        for (const auto& t : LayOutCardList(print, QDateTime::currentDateTime(), &device, pageHeight))
            QVERIFY2(t.at.y() + h8 <= pageHeight, qPrintable(QString::number(count) + " " + t.text));
    }
}

void TestPrintCardList::renderedPagesShowTheTexts()
{
    TestContext t;
    QWidget parent;
    QVERIFY(PrintCardList(t.ctx, &parent, {CardListVariant::Sottoscorta, numberedLines(60)}));
    QCOMPARE(t.reports.jobs.size(), 1);
    const auto& job = t.reports.jobs.front();
    QCOMPARE(job.title, QStringLiteral("Riepilogo articoli in esaurimento"));
    QCOMPARE(job.layout.orientation(), QPageLayout::Landscape);
    QVERIFY(job.pages.size() >= 2);
    QVERIFY(job.pages.front().width() > job.pages.front().height());

    // Lay the same print-out out again on a page-sized image to know where each text lies.
    QImage device = job.pages.front();
    const double dpi = t.reports.dpi;
    // Layout positions count from the corner of the printable area, while the page image includes
    // the margins. The left and top of this area are therefore added to each position below.
    const QRectF paint = job.layout.paintRectPixels(int(dpi));
    const auto texts =
        LayOutCardList({CardListVariant::Sottoscorta, numberedLines(60)}, t.clock.now(), &device, paint.height());
    // Pages are numbered from 0, so the last text's page plus one is the number of pages.
    QCOMPARE(job.pages.size(), texts.back().page + 1);
    const double h8 = std::abs(QFontMetricsF(QFont("Courier New", 8), &device).height());
    for (const auto& text : texts) {
        // A strip 200 pixels wide and one line high is enough to show that the text was drawn at
        // its place.
        const QRectF band(paint.left() + text.at.x(), paint.top() + text.at.y(), 200, h8);
        QVERIFY2(hasInk(job.pages[text.page], band), qPrintable(text.text));
    }
    // Nothing above the first line of the second page: no heading is repeated.
    QVERIFY(!hasInk(job.pages[1], QRectF(0, 0, job.pages[1].width(), paint.top() + 2 * h8 - 2)));
}

void TestPrintCardList::emptyListAndCancel()
{
    TestContext t;
    QWidget parent;
    // An empty list is refused with a message, and no job reaches the report service.
    QVERIFY(!PrintCardList(t.ctx, &parent, {CardListVariant::Inventario, {}}));
    QCOMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Operazione non applicabile"));
    QCOMPARE(t.messages.last().text, QStringLiteral("Attenzione: la lista non contiene nessuna voce."));
    QVERIFY(t.reports.jobs.isEmpty());

    // The table prints even an empty list.
    QVERIFY(PrintCardList(t.ctx, &parent, {CardListVariant::Tabella, {}}));
    QCOMPARE(t.reports.jobs.size(), 1);

    // A cancelled print returns false without a new job or message: both counts stay at 1, left by
    // the two calls above.
    t.reports.cancelPrint = true;
    QVERIFY(!PrintCardList(t.ctx, &parent, {CardListVariant::Ricerca, {"riga"}}));
    QCOMPARE(t.reports.jobs.size(), 1);
    QCOMPARE(t.messages.shown.size(), 1);
}

VELMORA_GUI_TEST_MAIN(TestPrintCardList)
#include "test_printcardlist.moc"
