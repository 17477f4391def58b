/*
 * Runs the below-minimum list window against an archive folder made for the test, once with cards
 * around the warning level and once with nothing in it. The window takes its folder from the
 * TestContext, and its messages and print jobs collect there for the test to count. The first test
 * writes its archive before it builds the window.
 */
#include "support/archivebuilder.h"
#include "support/guitest.h"
#include "support/listwindowdriver.h"
#include "support/testcontext.h"
#include "views/belowminimum.h"
#include "views/tfrmriepsottoscorta.h"

#include <QFile>

class TestTfrmRiepSottoscorta : public QObject
{
    Q_OBJECT
private slots:
    void listsStockAtOrBelowTheWarningLevel();
    void emptyArchiveFindAndPrint();
};

void TestTfrmRiepSottoscorta::listsStockAtOrBelowTheWarningLevel()
{
    TestContext t;
    // A card is listed when its stock is at or below its warning level: 3 against 5 and 5 against
    // 5 are in, 6 against 5 is out. Two rows tell numbers from text: "10" sorts before "9" as text
    // and would be listed, while "2,5" and "2,50" are equal only as numbers.
    struct
    {
        const char* code;
        const char* stock;
        const char* warning;
    } cards[] = {
        {"A-below", "3", "5"},     {"B-equal", "5", "5"},         {"C-above", "6", "5"},     {"D-zero", "0", "0"},
        {"E-unreadable", "1", ""}, {"F-decimals", "2,5", "2,50"}, {"G-not-text", "10", "9"}, {"H-after", "1", "2"},
    };
    ArchiveBuilder builder;
    for (const auto& c : cards)
        builder.add({{Campo::Codice, c.code}, {Campo::Giacenza, c.stock}, {Campo::Avviso, c.warning}});
    builder.write(t.folder());

    TfrmRiepSottoscorta w(t.ctx);
    QCOMPARE(w.windowTitle(), QStringLiteral(" Riepilogo articoli in esaurimento"));
    QCOMPARE(w.size(), QSize(910, 562));
    int position = 0;
    w.setCardTarget([&](const TSchedaArticolo&, int p) { position = p; });
    w.show();
    // A card that does not read as numbers is skipped, and said; the cards after it are still
    // examined.
    QCOMPARE(listdriver::codes(&w), (QStringList{"A-below", "B-equal", "D-zero", "F-decimals", "H-after"}));
    // Keeps the event loop running until the count is reached, so a message that comes after
    // show() has returned is still caught.
    QTRY_COMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.shown[0].caption, QStringLiteral("Riepilogo incompleto"));
    QCOMPARE(t.messages.shown[0].text, UnjudgedCardsText(1));
    // The case differs from the code "H-after" on purpose: the search has to ignore it.
    listdriver::findNext(&w, "h-AFTER");
    QCOMPARE(listdriver::selectedRow(&w), 4);
    listdriver::doubleClick(&w, 4);
    // The target receives the card's place in the archive, counted from 1, and not its row:
    // H-after is in row 4 of the list but is the eighth card written.
    QCOMPARE(position, 8);
    QVERIFY(!w.isVisible());
}

void TestTfrmRiepSottoscorta::emptyArchiveFindAndPrint()
{
    TestContext t;
    TfrmRiepSottoscorta w(t.ctx);
    w.show();
    QVERIFY(!QFile::exists(t.file("Schedario_Articoli.edb"))); // reading creates nothing
    listdriver::findNext(&w, "x");
    listdriver::click(&w, "cmdStampa");
    // One message for the search and one for the print.
    QCOMPARE(t.messages.shown.size(), 2);
    for (const auto& m : t.messages.shown)
        QCOMPARE(m.text, QStringLiteral("Attenzione: la lista non contiene nessuna voce."));
    QVERIFY(t.reports.jobs.isEmpty());
}

VELMORA_GUI_TEST_MAIN(TestTfrmRiepSottoscorta)
#include "test_tfrmriepsottoscorta.moc"
