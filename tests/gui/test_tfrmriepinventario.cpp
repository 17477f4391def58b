/*
 * Tests the inventory window: the list of cards with their values, the total, the print-out, and
 * the inventory as it stood on a chosen day. The cards are written to the context's folder first;
 * the window reads them when it is shown, not when it is constructed. The listdriver helpers then
 * read lines and press buttons, while messages and print jobs are taken from the context. Expected
 * amounts use the decimal comma and are worked out from the cards and movements each test writes.
 */
#include "support/archivebuilder.h"
#include "support/faultchild.h"
#include "support/guitest.h"
#include "support/listwindowdriver.h"
#include "support/pdfreportsink.h"
#include "support/testcontext.h"
#include "views/tfrmriepinventario.h"

#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "platform/changedelsewherebar.h"
#include "views/inventory.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

namespace {

// Takes pairs of code and value. The order matters: a card's position in the archive is its place
// in the list, counted from 1.
void writeCards(const QString& folder, const std::vector<std::pair<QString, QString>>& cards)
{
    ArchiveBuilder builder;
    for (const auto& [code, value] : cards)
        builder.add({{Campo::Codice, code}, {Campo::Tipologia, "Articolo"}, {Campo::Valore, value}});
    builder.write(folder);
}

// Called as ::total in the tests, because a local variable of the same name, such as the one
// QFETCH declares, would hide it.
QString total(QWidget* w)
{
    return w->findChild<QLabel*>("lblTotale")->text();
}

} // namespace

// Each slot builds its own TestContext, and thus its own folder, clock and recorders. The _data
// slots supply the rows for their namesakes.
class TestTfrmRiepInventario : public QObject
{
    Q_OBJECT
private slots:
    void listAndTotal_data();
    void listAndTotal();
    void unreadableValuesAreReportedOnce();
    void anArchiveThatCannotBeReadIsSaidNotListedEmpty();
    void printsTheTotalBlock();
    void doubleClickLoadsTheCard();
    void everyLineIsWholeScrolledRight();
    void inventoryAtADate();
    void dateBoxTakesTypingAtTheCursor_data();
    void dateBoxTakesTypingAtTheCursor();
    void aChangeElsewhereOffersToRefresh();
};

void TestTfrmRiepInventario::listAndTotal_data()
{
    QTest::addColumn<QStringList>("cards"); // code=value
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("total");
    QTest::newRow("empty archive") << QStringList{} << QStringList{} << "0,00";
    // The cards are stored as C, A, B and expected as A, B, C, so the order comes from the code
    // and not from the archive.
    QTest::newRow("three values") << QStringList{"C=10,00", "A=0,10", "B=0,20"} << QStringList{"A", "B", "C"}
                                  << "10,30";
    // A card with a blank code still counts: 1,00 + 5,00 = 6,00, though one line is listed.
    QTest::newRow("blank code in the total, not listed")
        << QStringList{"A=1,00", " =5,00"} << QStringList{"A"} << "6,00";
    // The total has at least two decimals, so 1234,5 gains a zero, but a third one is not rounded
    // away, as the next row shows.
    QTest::newRow("one decimal") << QStringList{"A=1234,5"} << QStringList{"A"} << "1234,50";
    QTest::newRow("three decimals kept") << QStringList{"A=12,345"} << QStringList{"A"} << "12,345";
}

void TestTfrmRiepInventario::listAndTotal()
{
    QFETCH(QStringList, cards);
    QFETCH(QStringList, codes);
    QFETCH(QString, total);
    TestContext t;
    std::vector<std::pair<QString, QString>> rows;
    // The first section is the code; the second call takes everything after the first "=".
    for (const QString& c : cards)
        rows.emplace_back(c.section(u'=', 0, 0), c.section(u'=', 1));
    writeCards(t.folder(), rows);
    TfrmRiepInventario w(t.ctx);
    QCOMPARE(w.windowTitle(), QStringLiteral(" Inventario articoli in magazzino"));
    QCOMPARE(w.size(), QSize(910, 580));
    // Nothing has been read before show(), so the total still has its starting value.
    QCOMPARE(::total(&w), QStringLiteral("0,00"));
    w.show();
    QCOMPARE(listdriver::codes(&w), codes);
    QCOMPARE(::total(&w), total);
    // Lets a message posted for later come up before checking that there was none.
    QCoreApplication::processEvents();
    QVERIFY(t.messages.shown.isEmpty());
}

void TestTfrmRiepInventario::unreadableValuesAreReportedOnce()
{
    TestContext t;
    // B has no value and D uses a point instead of the comma. Both cards stay in the list, and the
    // total is 10,00 + 0,30 = 10,30.
    writeCards(t.folder(), {{"A", "10,00"}, {"B", ""}, {"C", "0,30"}, {"D", "1.5"}});
    TfrmRiepInventario w(t.ctx);
    w.show();
    QCOMPARE(listdriver::codes(&w), (QStringList{"A", "B", "C", "D"}));
    QCOMPARE(::total(&w), QStringLiteral("10,30"));
    // The warning comes after show() has returned, so it is waited for.
    QTRY_COMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().kind, FakeMessages::Kind::Warning);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Inventario incompleto"));
    QCOMPARE(t.messages.last().text,
             QStringLiteral("Attenzione: per 2 schede il valore non è un numero valido e non è compreso nel totale."));
    // One more round of events would bring up a second warning, if one were queued.
    QCoreApplication::processEvents();
    QCOMPARE(t.messages.shown.size(), 1);
}

// An archive that cannot be read is no empty inventory with a total of 0,00: the window says so
// and closes.
void TestTfrmRiepInventario::anArchiveThatCannotBeReadIsSaidNotListedEmpty()
{
    TestContext t;
    // With a folder under the archive's name the path exists but cannot be read as a file, which
    // differs from having no archive at all.
    QVERIFY(QDir().mkpath(PercorsoArchivio(t.folder()))); // a folder where the archive should be
    TfrmRiepInventario w(t.ctx);
    w.show();
    QTRY_COMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().kind, FakeMessages::Kind::Warning);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Archivio inaccessibile"));
    QCOMPARE(t.messages.last().text, ArchiveUnreachableText());
    QVERIFY(!w.isVisible());
}

void TestTfrmRiepInventario::printsTheTotalBlock()
{
    TestContext t;
    writeCards(t.folder(), {{"A", "10,00"}, {"B", "0,10"}, {"C", "0,20"}});
    TfrmRiepInventario w(t.ctx);
    w.show();
    listdriver::click(&w, "cmdStampa");
    QCOMPARE(t.reports.jobs.size(), 1);
    QCOMPARE(t.reports.jobs.front().title, QStringLiteral("Inventario articoli in magazzino"));

    // The same print-out laid out: the lines, then the total block and the date line.
    const CardListPrint print = [&] {
        // Built from the lines and the total on the screen, so the text checked is laid out from
        // the same data the window printed.
        CardListPrint p(CardListVariant::Inventario, listdriver::lines(&w));
        p.total = ::total(&w);
        return p;
    }();
    // A copy of the first printed page serves as the device, so the layout is measured on an image
    // like the one the job used.
    QImage device = t.reports.jobs.front().pages.front();
    const auto texts = LayOutCardList(print, t.clock.now(), &device, 1000);
    QStringList printed;
    for (const auto& text : texts)
        printed << text.text;
    QVERIFY(printed.contains(QStringLiteral("VALORE TOTALE:  Euro 10,30")));
    QCOMPARE(printed.last(), QStringLiteral("Stampa eseguita in data 15/12/2026 alle ore 10:30:45"));

    // An empty inventory is refused.
    TestContext empty;
    TfrmRiepInventario none(empty.ctx);
    none.show();
    listdriver::click(&none, "cmdStampa");
    QCOMPARE(empty.messages.shown.size(), 1);
    QCOMPARE(empty.messages.last().caption, QStringLiteral("Operazione non applicabile"));
    QVERIFY(empty.reports.jobs.isEmpty());
}

void TestTfrmRiepInventario::doubleClickLoadsTheCard()
{
    TestContext t;
    writeCards(t.folder(), {{"C", "1,00"}, {"B", "1,00"}, {"A", "1,00"}});
    TfrmRiepInventario w(t.ctx);
    int position = 0;
    w.setCardTarget([&](const TSchedaArticolo&, int p) { position = p; });
    w.show();
    // Row 0 is card A, stored third: the target must get the archive position 3, not the row in
    // the sorted list.
    listdriver::doubleClick(&w, 0);
    QCOMPARE(position, 3);
    QVERIFY(!w.isVisible());
}

// The list is as wide as its longest line, whichever line that is: the value of each line, the
// last column, reads whole with the list scrolled fully right, also after "Inventario al".
void TestTfrmRiepInventario::everyLineIsWholeScrolledRight()
{
    TestContext t;
    // "Z" sorts last and has the shortest line.
    ArchiveBuilder()
        .add({{Campo::Codice, "A"}, {Campo::Giacenza, "15"}, {Campo::Costo, "125,00"}, {Campo::Valore, "1875,00"}})
        .add(
            {{Campo::Codice, "B"}, {Campo::Giacenza, "1234567"}, {Campo::Costo, "1,00"}, {Campo::Valore, "1234567,00"}})
        .add({{Campo::Codice, "Z"}, {Campo::Giacenza, "1"}, {Campo::Costo, "1,00"}, {Campo::Valore, "1,00"}})
        .write(t.folder());
    TfrmRiepInventario w(t.ctx);
    w.show();
    const QStringList values{"Valore: 1875,00", "Valore: 1234567,00", "Valore: 1,00"};
    // The longest line is B, in the middle. A width taken from the first or the last line would
    // cut B's value off, which visibleTextScrolledRight would show.
    const auto checkWhole = [&] {
        for (int row = 0; row < values.size(); ++row) {
            const QString shown = listdriver::visibleTextScrolledRight(&w, row);
            QVERIFY2(shown.endsWith(values[row]), qPrintable(shown));
            QCOMPARE(shown, listdriver::lines(&w)[row]);
        }
    };
    checkWhole();
    // No movements were written, so the stocks are the same at the date and the values, stock
    // times cost, do not change: 15 x 125,00 = 1875,00.
    listdriver::click(&w, "cmdInventarioAl");
    checkWhole();
}

// "Inventario al": the stock at the end of the day, valued at the weighted average of the loads.
void TestTfrmRiepInventario::inventoryAtADate()
{
    TestContext t;
    ArchiveBuilder()
        .add({{Campo::Codice, "A"}, {Campo::Giacenza, "10"}, {Campo::Costo, "2,00"}, {Campo::Valore, "20,00"}})
        .add({{Campo::Codice, "B"}, {Campo::Giacenza, "3"}, {Campo::Costo, "1,00"}, {Campo::Valore, "3,00"}})
        .add({{Campo::Codice, " "}, {Campo::Giacenza, "2"}, {Campo::Costo, "1,00"}, {Campo::Valore, "2,00"}})
        .write(t.folder());
    {
        // The block ends the ledger's life before the window reads the folder. The clock dates the
        // load at 17:00 on 1 June, between the two days asked for below.
        Ledger ledger = Ledger::openForWriting(t.folder());
        ledger.setClock([] { return QDateTime(QDate(2026, 6, 1), QTime(17, 0)); });
        TSchedaArticolo card = ArchiveBuilder::card(
            {{Campo::Codice, "A"}, {Campo::Giacenza, "15"}, {Campo::Costo, "4,00"}, {Campo::Valore, "60,00"}});
        // Saves card 1 with its new stock, cost and value together with the load of 5 that
        // explains the step from 10 to 15.
        ledger.saveCard({card, 1, {{{5, ReasonSupplierLoad, {}}}, {}, {}}});
    }
    TfrmRiepInventario w(t.ctx);
    w.show();
    // 60,00 for A, 3,00 for B and 2,00 for the card with a blank code.
    QCOMPARE(::total(&w), QStringLiteral("65,00")); // on opening: the cards' own values
    auto* method = w.findChild<QLabel*>("lblMetodo");
    QCOMPARE(method->text(), InventoryAsStoredText());
    auto* date = w.findChild<QDateEdit*>("dtpInventarioAl");
    QCOMPARE(date->date(), t.clock.now().date());

    struct Row
    {
        QDate day;
        const char* stockOfA;
        const char* valueOfA;
        const char* total;
    };
    const Row rows[] = {
        // The card without a code is in the total, not in the list.
        {QDate(2026, 5, 31), "10", "40,00", "45,00"}, // before the load, at the card's cost: no loads yet
        {QDate(2026, 6, 1), "15", "60,00", "65,00"},
    };
    // On 31 May the load is undone: 10 x 4,00 = 40,00, at the cost the card has now and not its
    // former 2,00, and 45,00 with the other two cards. On 1 June the load at 4,00 counts, so 15 x
    // 4,00 = 60,00.
    for (const Row& row : rows) {
        date->setDate(row.day);
        listdriver::click(&w, "cmdInventarioAl");
        const QStringList lines = listdriver::lines(&w);
        QCOMPARE(lines.size(), 2);
        // The negative width pads the stock with blanks on the right to ten characters, as in the
        // list's column, so "10" cannot match the start of a longer number.
        QVERIFY2(lines[0].contains(QStringLiteral("Giacenza: %1").arg(QString::fromLatin1(row.stockOfA), -10)),
                 qPrintable(lines[0]));
        QVERIFY2(lines[0].endsWith(QStringLiteral("Valore: ") + QString::fromLatin1(row.valueOfA)),
                 qPrintable(lines[0]));
        QCOMPARE(::total(&w), QString::fromLatin1(row.total));
        QCOMPARE(method->text(), InventoryAtDateMethod(row.day));
    }
    listdriver::click(&w, "cmdStampa");
    QCOMPARE(t.reports.jobs.size(), 1);
    QVERIFY(t.messages.shown.isEmpty());

    // The page as a PDF reader sees it: the method under the total.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
    // ThreadSanitizer (clang 14) aborts in the clone() that QProcess starts a child with.
    QSKIP("pdftotext cannot be started under ThreadSanitizer");
#endif
#endif
    const QString pdf = t.file(QStringLiteral("inventario.pdf"));
    PdfReportSink printer(pdf);
    // Swaps the context's report sink, so the same button now prints into the PDF. The window
    // still shows 1 June, the last row of the loop.
    t.ctx.reports = &printer;
    listdriver::click(&w, "cmdStampa");
    QVERIFY2(printer.error.isEmpty(), qPrintable(printer.error));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished());
    // simplified() turns line breaks and runs of blanks into one blank, which is why "TOTALE:" is
    // followed by a single one here and by two in the laid-out text.
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    const qsizetype totalAt = printed.indexOf(QStringLiteral("VALORE TOTALE: Euro 65,00"));
    QVERIFY2(totalAt >= 0, qPrintable(printed));
    QVERIFY2(printed.indexOf(InventoryAtDateMethod(QDate(2026, 6, 1))) > totalAt, qPrintable(printed));
}

// The list windows share the bar: the list stays as read until the user asks for it again.
void TestTfrmRiepInventario::aChangeElsewhereOffersToRefresh()
{
    TestContext t;
    writeCards(t.folder(), {{"A", "10,00"}, {"B", "0,30"}});
    TfrmRiepInventario w(t.ctx);
    w.show();
    QCOMPARE(::total(&w), QStringLiteral("10,30"));
    auto* bar = w.findChild<QWidget*>(QStringLiteral("panDatiCambiati"));
    QVERIFY(!bar->isVisible());
    // Copied out of the context so that the code run in the other process needs just the path.
    const QString folder = t.folder();
    // Another workstation loads card A, whose cost is none: its value becomes 0,00.
    QVERIFY(RunInOtherProcess([&](QString*) {
                Ledger::openForWriting(folder).moveStock(1, 3, ReasonSupplierLoad, {});
                return true;
            }).ok);
    // The bar notices the change at intervals, so the wait allows three of them before failing.
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 3 * ChangedElsewhereBar::kInterval);
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblDatiCambiati"))->text(),
             QStringLiteral("Dati cambiati da un'altra postazione —"));
    // The bar appears while the list keeps the figures it read. After the button A counts 0,00,
    // leaving B's 0,30.
    QCOMPARE(::total(&w), QStringLiteral("10,30"));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnAggiorna")), Qt::LeftButton);
    QCOMPARE(::total(&w), QStringLiteral("0,30"));
    QVERIFY(!bar->isVisible());
}

void TestTfrmRiepInventario::dateBoxTakesTypingAtTheCursor_data()
{
    QTest::addColumn<int>("cursor"); // in "15/12/2026", nothing selected
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    // The cursor counts characters: 0 and 1 are the day, 3 and 4 the month, 6 to 9 the year, with
    // slashes at 2 and 5.
    QTest::newRow("day from its start") << 0 << "25" << QDate(2026, 12, 25);
    QTest::newRow("day's second digit") << 1 << "3" << QDate(2026, 12, 13);
    // The cursor stands before the slash, which is passed over, so "06" replaces the 12 and not
    // part of the day.
    QTest::newRow("after the day: the month") << 2 << "06" << QDate(2026, 6, 15);
    QTest::newRow("month's second digit") << 4 << "1" << QDate(2026, 11, 15);
    QTest::newRow("year from its start") << 6 << "2025" << QDate(2025, 12, 15);
    QTest::newRow("year's last two digits") << 8 << "19" << QDate(2019, 12, 15);
    // Four digits run from the day across the slash: 01, then 02, gives 1 February.
    QTest::newRow("day then on into the month") << 0 << "0102" << QDate(2026, 2, 1);
    // After the last digit nothing is left to replace, so the 7 is dropped and the date stays.
    QTest::newRow("at the very end: nothing to replace") << 10 << "7" << QDate(2026, 12, 15);
}

// Typing where the cursor stands replaces the digits from there on; the calendar stays.
void TestTfrmRiepInventario::dateBoxTakesTypingAtTheCursor()
{
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    TestContext t;
    TfrmRiepInventario w(t.ctx);
    w.show();
    auto* box = w.findChild<QDateEdit*>("dtpInventarioAl");
    QVERIFY(box->calendarPopup());
    // Focus comes before the cursor is placed, because a date edit selects a section on gaining
    // focus and would undo the position.
    box->setFocus();
    auto* edit = box->findChild<QLineEdit*>();
    // The rows are worked out from this starting date, which the box takes from the context's
    // clock.
    QCOMPARE(edit->text(), QStringLiteral("15/12/2026"));
    edit->setCursorPosition(cursor);
    // The keys go to the date box, not to the line edit inside it, so they pass through its own
    // key handling first.
    QTest::keyClicks(box, typed);
    QCOMPARE(box->date(), date);
}

VELMORA_GUI_TEST_MAIN(TestTfrmRiepInventario)
#include "test_tfrmriepinventario.moc"
