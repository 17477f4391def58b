/*
 * Drives the window of one card's stock movements as a user would, on an archive and ledger
 * written to the test's own folder. A test lays down cards and movements with writeFixture, builds
 * TfrmMovimenti on its TestContext, and reaches the widgets by object name, so renaming a widget
 * breaks these tests. Messages, print jobs and opened files are recorded in the context, where the
 * checks read them back. The ledger on disk is read again where a test must know what was really
 * stored. The last test starts from the register, whose button leads to this window.
 */
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "ledger/movementprint.h"
#include "ledger/movementtablemodel.h"
#include "ledger/tfrmmovimenti.h"
#include "platform/printercanvas.h"
#include "register/tfrmarticoli.h"
#include "support/archivebuilder.h"
#include "support/guitest.h"
#include "support/shownregister.h"
#include "support/testcontext.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>

using Kind = FakeMessages::Kind;

namespace {

// An archive of two cards; card 1 has moved count times, one day apart from 1 March 2026.
void writeFixture(TestContext& t, int count)
{
    // Card 1 starts with a stock of 10, and the expected stocks are counted from there. Cards are
    // numbered from 1 in the order they are added.
    ArchiveBuilder()
        .add(ArchiveBuilder::card({{Campo::Codice, QStringLiteral("VITE-M6")},
                                   {Campo::Descrizione, QStringLiteral("Vite M6 x 30 inox")},
                                   {Campo::Giacenza, QStringLiteral("10")},
                                   {Campo::Costo, QStringLiteral("0,25")}}))
        .add(ArchiveBuilder::sampleCard(2))
        .write(t.folder());
    for (int i = 0; i < count; ++i) {
        // The ledger object lives for one round, so author and clock are set again before each
        // movement. Even rounds load 5 and odd rounds sell 2: from 10 the stock goes to 15, 13,
        // 18.
        Ledger ledger = Ledger::openForWriting(t.folder());
        ledger.setAuthor(QStringLiteral("anna"), QStringLiteral("CASSA-2"));
        // The lambda holds its own copy of i, so whenever the ledger asks the time it gets this
        // round's day: i = 2 gives 3 March 2026, 08:15.
        ledger.setClock([i] { return QDateTime(QDate(2026, 3, 1).addDays(i), QTime(8, 15)); });
        if (i % 2 == 0)
            ledger.moveStock(1, 5, ReasonSupplierLoad, QStringLiteral("DDT %1").arg(i));
        else
            ledger.moveStock(1, -2, ReasonSale, QString());
    }
}

// data() without a role returns the display text, so a cell is compared as the user reads it, with
// its sign and date format.
QString cell(QTableView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Runs the external pdftotext; the final "-" sends the text to standard output, and -layout keeps
// the columns side by side. If it cannot be started the result is empty, which shows in the caller
// as a wrong number of pages.
QString pdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Each one builds its own
// TestContext, so no test depends on what another left behind.
class TestTfrmMovimenti : public QObject
{
    Q_OBJECT
private slots:
    void newestFirstWithTheStockAfterEach();
    void aCardWithoutMovements();
    void printsThroughTheReportPreview();
    void exportsCsvAndOffersToOpenIt();
    void aDamagedLedgerIsSaidAndNoWindowOpens();
    void aStockChangedOutsideTheProgramIsSaidAndItsDifferenceRecorded();
    void theRegisterOpensItForASavedCard();
};

void TestTfrmMovimenti::newestFirstWithTheStockAfterEach()
{
    TestContext t;
    writeFixture(t, 3);
    TfrmMovimenti window(t.ctx, 1);
    QCOMPARE(window.windowTitle(), QStringLiteral(" Movimenti di magazzino"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblScheda"))->text(),
             QStringLiteral("Scheda 1 - VITE-M6 - Vite M6 x 30 inox"));
    auto* grid = window.findChild<QTableView*>(QStringLiteral("grdMovimenti"));
    // The tester checks the model's indexes, parents and counts as it is attached and again on its
    // signals; in this mode a broken rule fails the test.
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(grid->model()->rowCount(), 3);
    // Row 0 is the last round written, i = 2: 3 March, note "DDT 2", stock 10 + 5 - 2 + 5 = 18.
    const QStringList newest{QStringLiteral("03/03/2026"),
                             QStringLiteral("08:15"),
                             QStringLiteral("Carico da fornitore"),
                             QStringLiteral("+5"),
                             QStringLiteral("18"),
                             QStringLiteral("0,25"),
                             QStringLiteral("DDT 2"),
                             QStringLiteral("anna (CASSA-2)")};
    for (int c = 0; c < newest.size(); ++c)
        QCOMPARE(cell(grid, 0, c), newest[c]);
    // Rows 1 and 2 are rounds 1 and 0: the sale leaves 15 - 2 = 13, the first load 10 + 5 = 15.
    QCOMPARE(cell(grid, 1, 2), QStringLiteral("Scarico per vendita"));
    QCOMPARE(cell(grid, 1, 3), QStringLiteral("-2"));
    QCOMPARE(cell(grid, 1, 4), QStringLiteral("13"));
    QCOMPARE(cell(grid, 2, 4), QStringLiteral("15"));
    // The window is not shown here, so isVisible() would be false in either case. isVisibleTo()
    // tells whether the label would appear with its window.
    QVERIFY(!window.findChild<QLabel*>(QStringLiteral("lblVuoto"))->isVisibleTo(&window));
}

void TestTfrmMovimenti::aCardWithoutMovements()
{
    TestContext t;
    writeFixture(t, 1);
    // The one movement written belongs to card 1, so an empty grid for card 2 also shows that
    // movements are picked by card.
    TfrmMovimenti window(t.ctx, 2);
    QCOMPARE(window.findChild<QTableView*>(QStringLiteral("grdMovimenti"))->model()->rowCount(), 0);
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblVuoto"))->isVisibleTo(&window));
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("cmdEsporta"))->isEnabled());
}

// The page as a PDF reader sees it: title, card, headings on every page, rows, the date.
void TestTfrmMovimenti::printsThroughTheReportPreview()
{
    TestContext t;
    writeFixture(t, 70);
    t.clock.moment = QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30));
    TfrmMovimenti window(t.ctx, 1);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdStampa")), Qt::LeftButton);
    QCOMPARE(t.reports.jobs.size(), 1);
    QVERIFY(t.reports.jobs[0].preview);
    QCOMPARE(t.reports.jobs[0].title, QStringLiteral("Movimenti di magazzino"));
    QCOMPARE(t.reports.jobs[0].layout.orientation(), QPageLayout::Landscape);
    QVERIFY(t.reports.jobs[0].pages.size() >= 2);

    // The same job once more, into a PDF.
    const QString pdf = t.file(QStringLiteral("movimenti.pdf"));
    QString error;
    MovementPrint print;
    print.card = QStringLiteral("Scheda 1 - VITE-M6 - Vite M6 x 30 inox");
    print.columns = MovementColumnTitles();
    // history() gives the newest movement first and the rows keep that order, which is why 1 March
    // is looked for on the last page.
    for (const Movement& m : Ledger::openForReading(t.folder()).history(1))
        print.rows.push_back(MovementCells(m));
    print.printedAt = t.clock.moment;
    QVERIFY(RenderJobToPdf(pdf, MovementPrintLayout(), MovementPrintJob(print), &error, 300));
    const QString text = pdfText(pdf);
    // pdftotext ends a page with a form feed. Without SkipEmptyParts the piece after the last one
    // would count as one page too many.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), t.reports.jobs[0].pages.size());
    QVERIFY(pages[0].contains(QStringLiteral("Movimenti di magazzino")));
    QVERIFY(pages[0].contains(QStringLiteral("Scheda 1 - VITE-M6 - Vite M6 x 30 inox")));
    for (const QString& page : pages)
        QVERIFY(page.contains(QStringLiteral("Costo unitario")));
    QVERIFY(pages[0].contains(QStringLiteral("09/05/2026"))); // the newest of 70 days from 1 March
    QVERIFY(pages.last().contains(QStringLiteral("01/03/2026")));
    QVERIFY(pages.last().contains(QStringLiteral("Stampa eseguita in data 15/12/2026 alle ore 10:20:30")));
}

void TestTfrmMovimenti::exportsCsvAndOffersToOpenIt()
{
    TestContext t;
    writeFixture(t, 2);
    TfrmMovimenti window(t.ctx, 1);
    // The answer has to be set before the click, because the question is asked while the click is
    // being handled.
    t.messages.answerNext(true);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdEsporta")), Qt::LeftButton);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Conferma apertura file CSV"));
    QCOMPARE(t.messages.last().text, QStringLiteral("I movimenti della scheda sono stati esportati nel file "
                                                    "Movimenti_Scheda_1.csv.\n\nSi vuole aprire il file?"));
    const QString path = t.file(QStringLiteral("Movimenti_Scheda_1.csv"));
    QCOMPARE(t.shell.opened.size(), 1);
    QCOMPARE(t.shell.opened[0].toLocalFile(), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // heading, two movements oldest first, nothing after the last line end
    // The literal is split after the byte order mark because "Da" would otherwise be read as
    // further digits of the \xBF escape.
    QVERIFY(lines[0].startsWith("\xEF\xBB\xBF"
                                "Data;Ora;"));
    QVERIFY(lines[1].startsWith("01/03/2026;08:15:00;1;VITE-M6;"));
    QVERIFY(lines[2].startsWith("02/03/2026;08:15:00;1;VITE-M6;"));
}

void TestTfrmMovimenti::aDamagedLedgerIsSaidAndNoWindowOpens()
{
    TestContext t;
    writeFixture(t, 0);
    QFile file(Ledger::path(t.folder()));
    // WriteOnly empties the file or creates it, so the ledger consists of nothing but the repeated
    // byte.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    // The owner is there to be searched afterwards: a dialog opened for it would be found among
    // its children.
    QWidget owner;
    TfrmMovimenti::Mostra(t.ctx, 1, &owner);
    QCOMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().kind, Kind::Warning);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Registro movimenti non disponibile"));
    QVERIFY(owner.findChildren<QDialog*>().isEmpty());
}

// A card whose stock was changed outside the program: the window says it, and records the
// difference as a "Rettifica inventariale" with the cause typed (never without one).
void TestTfrmMovimenti::aStockChangedOutsideTheProgramIsSaidAndItsDifferenceRecorded()
{
    TestContext t;
    // Card 1: 10, then +5, the movement settled as the next use of the program does.
    writeFixture(t, 1);
    Ledger::openForWriting(t.folder());
    {
        // Writes the stock through the archive alone, so the ledger gets no movement for it. The
        // block ends the archive object's life before the window is built.
        Archivio archive = ApriArchivio(t.folder());
        TSchedaArticolo card = LeggiScheda(archive, 1);
        card.setText(Campo::Giacenza, QStringLiteral("877"));
        ScriviScheda(archive, 1, card);
    }
    TfrmMovimenti window(t.ctx, 1);
    // The checks on the record button below use isVisible(), which needs a window that is really
    // shown.
    window.show();
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblScheda"))
                ->text()
                .endsWith(QStringLiteral("La giacenza della scheda 1 non corrisponde al registro dei movimenti: la "
                                         "scheda riporta 877, i movimenti registrati portano a 15.")));
    auto* record = window.findChild<QPushButton*>(QStringLiteral("cmdRettifica"));
    auto* cause = window.findChild<QLineEdit*>(QStringLiteral("txtCausa"));
    QVERIFY(record->isVisible());
    // The cause is still empty: the click must give the message and leave the ledger with its
    // single movement.
    QTest::mouseClick(record, Qt::LeftButton);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Causa mancante"));
    QCOMPARE(Ledger::openForReading(t.folder()).history(1).size(), std::size_t(1));

    QTest::keyClicks(cause, QStringLiteral("conta di fine anno"));
    QTest::mouseClick(record, Qt::LeftButton);
    const auto history = Ledger::openForReading(t.folder()).history(1);
    QCOMPARE(history.size(), std::size_t(2));
    QCOMPARE(history[0].reason, QStringLiteral("Rettifica inventariale"));
    QCOMPARE(history[0].note, QStringLiteral("conta di fine anno"));
    // The difference between card and ledger: 877 - 15 = 862.
    QCOMPARE(history[0].quantity, 862);
    QCOMPARE(window.findChild<QTableView*>(QStringLiteral("grdMovimenti"))->model()->rowCount(), 2);
    QVERIFY(!record->isVisible());
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblScheda"))->text(),
             QStringLiteral("Scheda 1 - VITE-M6 - Vite M6 x 30 inox"));
}

void TestTfrmMovimenti::theRegisterOpensItForASavedCard()
{
    TestContext t;
    writeFixture(t, 0);
    QList<int> opened;
    // Replaces the link that would open the window with one that notes the position asked for.
    t.ctx.links.openMovements = [&](QWidget*, int position) { opened.push_back(position); };
    TfrmArticoli* r = ShowRegister(t);
    QVERIFY(r);
    auto* button = r->findChild<QPushButton*>(QStringLiteral("btnMovimenti"));
    // The register has just opened and no saved card has been chosen yet, so the button must
    // refuse and the link stay uncalled.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Operazione non applicabile"));
    QVERIFY(opened.isEmpty());
    // Goes to the last card, the second of the two written, hence position 2 below.
    QVERIFY(QMetaObject::invokeMethod(r, "cmdUltimoClick"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(opened, QList<int>{2});
}

// The class is declared in a .cpp, so the code moc generates for Q_OBJECT has to be included here,
// after the class.
VELMORA_GUI_TEST_MAIN(TestTfrmMovimenti)
#include "test_tfrmmovimenti.moc"
