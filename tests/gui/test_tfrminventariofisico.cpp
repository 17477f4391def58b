#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "ledger/stocktake.h"
#include "stocktake/tfrminventariofisico.h"
#include "support/guitest.h"
#include "support/pdfpages.h"
#include "support/pdfreportsink.h"
#include "support/sqlitetext.h"
#include "support/stocktakeshelves.h"
#include "support/testcontext.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using Kind = FakeMessages::Kind;

namespace {

// The window on a folder with the three cards and one open count of them all.
struct Shown
{
    Shown()
    {
        WriteStocktakeShelves(t.folder());
        Ledger ledger = Ledger::openForWriting(t.folder());
        Stocktakes(ledger).create(t.clock.moment, QStringLiteral("Fine anno"), {});
        window = std::make_unique<TfrmInventarioFisico>(t.ctx);
        window->show();
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window.get());
        grid()->setFocus();
    }

    template <class T = QWidget>
    T* find(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QTableView* grid() const { return find<QTableView>("grdConteggio"); }
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    void click(const char* name) const { QTest::mouseClick(find(name), Qt::LeftButton); }
    // Types a figure on the current row of the count column, then Enter: the first key opens
    // the row's editor, which takes the rest.
    void typeFigure(const QString& figure) const
    {
        QTest::keyClicks(grid(), figure.left(1));
        auto* editor = grid()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, figure.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its figure over once the key's event is done.
        QTRY_VERIFY(!grid()->viewport()->findChild<QLineEdit*>());
    }
    QString sql(const char* query) const { return SqliteText(Ledger::path(t.folder()), query); }
    QString stock(int p) const { return ReadOneCard(t.folder(), p).text(Campo::Giacenza); }

    TestContext t;
    std::unique_ptr<TfrmInventarioFisico> window;
    bool active = false;
};

constexpr int kCounted = 4; // the count column

} // namespace

class TestTfrmInventarioFisico : public QObject
{
    Q_OBJECT
private slots:
    void aNewCountPicksItsCards();
    void typedFiguresAreStoredAndEnterMovesDown();
    void aCardCountedAgainAsksOnceWhetherToAdd();
    void aScannedLabelFindsItsRow();
    void differencesConfirmAndRecord();
};

// "Nuovo conteggio...": the moment, the description and the filter typed in the dialog make the
// count the window then shows.
void TestTfrmInventarioFisico::aNewCountPicksItsCards()
{
    TestContext t;
    WriteStocktakeShelves(t.folder());
    TfrmInventarioFisico window(t.ctx);
    window.show();
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblStato"))->text(),
             QStringLiteral("Nessun conteggio: \"Nuovo conteggio...\" ne apre uno."));
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("btnConferma"))->isEnabled());

    QTimer::singleShot(0, &window, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QDateTimeEdit*>(QStringLiteral("dtpData"))->dateTime(),
                 QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtDescrizione")), QStringLiteral("Zona A"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtCollocazione")),
                         QStringLiteral("scaffale a"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnNuovo")), Qt::LeftButton);

    QCOMPARE(window.conteggio(), 1);
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cboConteggio"))->currentText(),
             QStringLiteral("n. 1 — giacenze al 15/12/2026 10:30 — Zona A (aperto)"));
    auto* grid = window.findChild<QTableView*>(QStringLiteral("grdConteggio"));
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("DADO-M6"));
    QCOMPARE(SqliteText(Ledger::path(t.folder()), "SELECT datetime(data, 'unixepoch', 'localtime') FROM conteggi"),
             QStringLiteral("2026-12-15 10:30:59"));
    QVERIFY(t.messages.shown.isEmpty());
}

// A figure typed on a row is stored at once and Enter goes to the next row, so a shelf is typed
// from the keyboard alone; a text that is no whole number is refused with its reason.
void TestTfrmInventarioFisico::typedFiguresAreStoredAndEnterMovesDown()
{
    Shown s;
    s.grid()->setCurrentIndex(s.grid()->model()->index(0, kCounted));
    s.typeFigure(QStringLiteral("8"));
    QCOMPARE(s.grid()->currentIndex().row(), 1);
    s.typeFigure(QStringLiteral("4"));
    QCOMPARE(s.grid()->currentIndex().row(), 2);
    s.typeFigure(QStringLiteral("3,5"));
    QCOMPARE(s.t.messages.last().text,
             QStringLiteral("Attenzione: \"3,5\" non è una quantità: serve un numero intero da 0 in su."));
    QCOMPARE(s.sql("SELECT group_concat(posizione || '=' || ifnull(contato, '-'), ' ') FROM conteggio_schede"),
             QStringLiteral("1=8 2=4 3=-"));
    QCOMPARE(s.cell(0, kCounted), QStringLiteral("8"));
    QCOMPARE(s.find<QLabel>("lblTotali")->text(), QStringLiteral("Contate 2 schede su 3."));
}

// Counting a card again asks once for the whole count whether the figures add up; the answer
// is kept with the count, for every workstation.
void TestTfrmInventarioFisico::aCardCountedAgainAsksOnceWhetherToAdd()
{
    Shown s;
    const QModelIndex first = s.grid()->model()->index(0, kCounted);
    s.grid()->setCurrentIndex(first);
    s.typeFigure(QStringLiteral("5"));
    s.t.messages.answerNext(true);
    s.grid()->setCurrentIndex(first);
    s.typeFigure(QStringLiteral("3"));
    QCOMPARE(s.t.messages.shown.size(), 1);
    QCOMPARE(s.t.messages.last().kind, Kind::Confirm);
    QCOMPARE(s.t.messages.last().caption, QStringLiteral("Scheda già contata"));
    QCOMPARE(s.cell(0, kCounted), QStringLiteral("8"));
    s.grid()->setCurrentIndex(first);
    s.typeFigure(QStringLiteral("2"));
    QCOMPARE(s.t.messages.shown.size(), 1); // asked once
    QCOMPARE(s.cell(0, kCounted), QStringLiteral("10"));
    QCOMPARE(s.sql("SELECT ripetuti FROM conteggi"), QStringLiteral("1"));
}

// A scanned label's description finds its row; the quantity typed then is its figure, and the
// scan box is ready for the next label. A description of no card of the count is said.
void TestTfrmInventarioFisico::aScannedLabelFindsItsRow()
{
    Shown s;
    auto* scan = s.find<QLineEdit>("txtScansione");
    auto* quantity = s.find<QLineEdit>("txtQuantita");
    QTest::keyClick(s.window.get(), Qt::Key_F2);
    QVERIFY(scan->hasFocus());
    QTest::keyClicks(scan, QStringLiteral("Rondella piana 6"));
    QTest::keyClick(scan, Qt::Key_Return);
    QVERIFY(quantity->hasFocus());
    QCOMPARE(s.grid()->currentIndex().row(), 2);
    QCOMPARE(s.find<QLabel>("lblEsitoScansione")->text(), QStringLiteral("RONDELLA — non ancora contata"));
    QTest::keyClicks(quantity, QStringLiteral("97"));
    QTest::keyClick(quantity, Qt::Key_Return);
    QVERIFY(scan->hasFocus());
    QVERIFY(scan->text().isEmpty() && quantity->text().isEmpty());
    QCOMPARE(s.cell(2, kCounted), QStringLiteral("97"));
    QCOMPARE(s.sql("SELECT contato FROM conteggio_schede WHERE posizione = 3"), QStringLiteral("97"));

    QTest::keyClicks(scan, QStringLiteral("Bullone M8"));
    QTest::keyClick(scan, Qt::Key_Return);
    QCOMPARE(s.t.messages.last().caption, QStringLiteral("Scheda non trovata"));
    QCOMPARE(s.t.messages.last().text, QStringLiteral("Nessuna scheda di questo conteggio ha la descrizione letta."));
}

// The differences with their totals, the uncounted cards set to zero, the confirmation that
// adjusts the cards and closes the count, and its record.
void TestTfrmInventarioFisico::differencesConfirmAndRecord()
{
    Shown s;
    s.grid()->setCurrentIndex(s.grid()->model()->index(0, kCounted));
    s.typeFigure(QStringLiteral("8"));
    s.grid()->setCurrentIndex(s.grid()->model()->index(2, kCounted));
    s.typeFigure(QStringLiteral("105"));
    QVERIFY(s.grid()->isColumnHidden(5));
    s.click("chkDifferenze");
    QVERIFY(!s.grid()->isColumnHidden(5));
    QCOMPARE(s.cell(0, 6), QStringLiteral("-2"));
    QCOMPARE(s.cell(0, 7), QStringLiteral("-1,00"));
    QCOMPARE(s.cell(1, 6), QString()); // uncounted, left as it is
    s.click("optZero");
    QCOMPARE(s.cell(1, 6), QStringLiteral("-4"));
    QCOMPARE(s.find<QLabel>("lblTotali")->text(),
             QStringLiteral("Differenze: positive € 0,25, negative € -1,80, saldo € -1,55 — 3 schede con differenza, "
                            "1 non contate"));

    s.t.messages.answerNext(true);
    s.click("btnConferma");
    QCOMPARE(s.t.messages.shown.at(0).text,
             QStringLiteral("Confermare l'inventario fisico n. 1?\n\nSaranno registrate 3 rettifiche inventariali "
                            "datate 15/12/2026 10:30: differenze positive € 0,25, negative € -1,80.\nSchede non "
                            "contate: 1, portate a zero.\n\nDopo la conferma il conteggio è chiuso e non si può più "
                            "modificare."));
    QCOMPARE(s.t.messages.last().caption, QStringLiteral("Inventario confermato"));
    QCOMPARE(s.stock(1), QStringLiteral("8"));
    QCOMPARE(s.stock(2), QStringLiteral("0"));
    QCOMPARE(s.stock(3), QStringLiteral("105"));
    QVERIFY(!(s.grid()->model()->flags(s.grid()->model()->index(0, kCounted)) & Qt::ItemIsEditable));
    QVERIFY(!s.find<QPushButton>("btnConferma")->isEnabled());
    QVERIFY(s.find<QPushButton>("btnVerbale")->isEnabled());
    QVERIFY(s.find<QLabel>("lblStato")->text().contains(QStringLiteral("confermato il")));

    const QString pdf = s.t.file(QStringLiteral("verbale.pdf"));
    PdfReportSink printer(pdf);
    s.t.ctx.reports = &printer;
    s.click("btnVerbale");
    QVERIFY2(printer.error.isEmpty(), qPrintable(printer.error));
    const QString text = PdfText(pdf).simplified();
    for (const char* expected :
         {"Verbale di inventario fisico", "Inventario fisico n. 1 del 15/12/2026 10:30", "Fine anno",
          "Valore totale dell'inventario: € 9,25", "Differenze fra contato e giacenza (3 schede)", "Saldo: -€ 1,55",
          "Conteggio eseguito da", "Controllato da", "verbale stampato il 15/12/2026 10:30"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QCOMPARE(PdfPages(pdf, 30).size(), 1);
}

VELMORA_GUI_TEST_MAIN(TestTfrmInventarioFisico)
#include "test_tfrminventariofisico.moc"
