/*
 * Runs the article table window over small archives and checks loading, search, row removal,
 * export and printing through its own controls. Fixture writes the archive and shows the window;
 * the tests then click pictures and buttons and compare the grid, the recorded messages, the
 * exported bytes and the print jobs. Questions are answered from a queue, so answerNext() has to
 * be called before the click that asks, once for each question in the order they come. Removing a
 * row changes the table that is later exported but not the archive on disk.
 */
#include "ledger/ledger.h"
#include "register/tfrmarticoli.h"
#include "support/archivebuilder.h"
#include "support/guitest.h"
#include "support/testcontext.h"
#include "views/tfrmexpmagazzino.h"

#include "platform/clickablepicture.h"
#include "transfer/spreadsheetexport.h"
#include "views/articletablemodel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

using Kind = FakeMessages::Kind;

const QString kEliminaCaption = QStringLiteral("Conferma cancellazione scheda");
const QString kExportCaption = QStringLiteral("Conferma esportazione dati");
const QString kOpenCaption = QStringLiteral("Conferma apertura file Excel");

// A shown table window over a fixture archive.
struct Fixture
{
    explicit Fixture(const ArchiveBuilder& archive)
    {
        // The members, window included, are constructed before this body runs, so the archive does
        // not exist yet while the window is being built. It must be written before show(), which
        // is when the rows can first be loaded.
        archive.write(t.folder());
        window.show();
    }
    // Without a type argument this gives a plain QWidget, which is enough for clicks, focus and
    // palette. A name or type that does not match gives null.
    template <class T = QWidget>
    T* find(const char* name)
    {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    QTableView* grid() { return find<QTableView>("grdRecords"); }
    QString info() { return find<QLabel>("panInfo")->text(); }
    // Collects the row headers. They are the positions given at loading and stay with their rows:
    // after the middle one of three is removed the list is 1, 3 and not 1, 2.
    QStringList positions()
    {
        QStringList out;
        for (int r = 0; r < window.model().rowCount(); ++r)
            out << window.model().headerData(r, Qt::Vertical).toString();
        return out;
    }
    void click(const char* picture) { QTest::mouseClick(find(picture), Qt::LeftButton); }
    QByteArray exported()
    {
        // A file that is missing or cannot be opened gives an empty array, so the callers compare
        // contents and need no separate check.
        QFile file(SpreadsheetPath(t.folder()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Must stay above window, which is constructed from t.ctx and has to be destroyed before it.
    TestContext t;
    TfrmExpMagazzino window{t.ctx};
};

// The cards are chosen to trip careless code. AB-012 comes before AB-01, so a search that accepts
// the beginning of a code would stop one row too early. The supplier has blanks around it to be
// trimmed, and the 77 belongs to a field that the table must not show.
ArchiveBuilder threeCards()
{
    return ArchiveBuilder()
        .add({{Campo::Codice, QStringLiteral("AB-012")},
              {Campo::Tipologia, QStringLiteral("Vite")},
              {Campo::Avviso, QStringLiteral("77")}})
        .add({{Campo::Codice, QStringLiteral("AB-01")}, {Campo::Fornitore, QStringLiteral(" Società Rossi ")}})
        .add({{Campo::Codice, QStringLiteral("CD-03")}});
}

} // namespace

// Each test sets up its own context, through Fixture or, in the last one, directly, so no window
// or queued answer is carried over from one to the next.
class TestTfrmExpMagazzino : public QObject
{
    Q_OBJECT
private slots:
    void formHasItsControls();
    void fillsTheWholeArchiveReadOnly();
    void emptyArchiveShowsTitlesAndNoRows();
    void findsByExactCode_data();
    void findsByExactCode();
    void emptyKeyIsRefused();
    void removesTheCurrentRowAfterConfirmation();
    void cellClickShowsTheCell();
    void hintsFollowTheMouse();
    void exportsTheTableAsShown();
    void exportAnsweredNoLeavesTheFileAlone();
    void exportFailureIsReported();
    void printsTheTable();
    void registerOpensItModallyForOneUse();
};

void TestTfrmExpMagazzino::formHasItsControls()
{
    // The braces give an archive without cards. With round brackets in their place the line would
    // declare a function.
    Fixture f(ArchiveBuilder{});
    QCOMPARE(f.window.windowTitle(), QStringLiteral(" Tabella articoli in magazzino"));
    QCOMPARE(f.window.size(), QSize(924, 550));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(f.window.minimumSize(), f.window.maximumSize());
    QCOMPARE(f.find<QLabel>("lblTrova")->text(), QStringLiteral(" Codice articolo:"));
    QCOMPARE(f.find<QPushButton>("btnCerca")->text(), QStringLiteral("Trova"));
    QVERIFY(!(f.find("btnCerca")->focusPolicy() & Qt::TabFocus));
    QVERIFY(!f.find<ClickablePicture>("imgTrova")->isClickable());
    // "Esporta in Excel" beside the spreadsheet icon looks like a button, and is one.
    for (const char* name : {"cmdExcel", "Image1", "cmdElimina", "cmdStampa", "cmdGuida", "cmdEsci"}) {
        auto* picture = f.find<ClickablePicture>(name);
        QVERIFY2(picture && picture->isClickable(), name);
        QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
    }
    for (const char* name :
         {"panStampa1", "panExcel", "panElimina", "panStampa", "panGuida", "panEsci", "panContainer"})
        QVERIFY2(f.find(name), name);

    // The focus change may be delivered later than the call, so both colours are polled.
    f.find("txtChiave")->setFocus();
    QTRY_COMPARE(f.find("txtChiave")->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x00));
    f.grid()->setFocus();
    QTRY_COMPARE(f.find("txtChiave")->palette().color(QPalette::Base), QColor(Qt::white));

    f.click("cmdEsci");
    QVERIFY(!f.window.isVisible());
    // Leaving counts as rejecting the dialog; the window has no accepted result to hand back.
    QCOMPARE(f.window.result(), int(QDialog::Rejected));
}

void TestTfrmExpMagazzino::fillsTheWholeArchiveReadOnly()
{
    Fixture f(threeCards());
    // The tester takes a pointer that is not const, while the window hands its model out as const;
    // the tester only queries it, so the cast changes nothing. In QtTest mode a broken model rule
    // fails the test instead of only being logged.
    QAbstractItemModelTester tester(const_cast<ArticleTableModel*>(&f.window.model()),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QAbstractItemModel& m = f.window.model();
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.columnCount(), 23);
    QCOMPARE(f.positions(), (QStringList{"1", "2", "3"}));
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codice articolo"));
    QCOMPARE(m.headerData(11, Qt::Horizontal).toString(), QStringLiteral("Giacenza"));
    QCOMPARE(m.headerData(22, Qt::Horizontal).toString(), QStringLiteral("Note"));
    // The card holds this name with a blank at each end, and the table has to show it without
    // them.
    QCOMPARE(m.index(1, 4).data().toString(), QStringLiteral("Società Rossi"));
    for (int c = 0; c < m.columnCount(); ++c)
        QVERIFY(m.index(0, c).data().toString() != QStringLiteral("77")); // no warning level
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(f.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);

    // One width for each of the 23 columns, in header order: element 11, the 150, belongs to
    // Giacenza. A column added or moved in the model has to be added or moved here.
    const int widths[] = {250, 250, 300, 400, 400, 250, 200, 200, 200, 250, 250, 150,
                          250, 180, 180, 400, 250, 250, 250, 250, 250, 250, 400};
    for (int c = 0; c < 23; ++c)
        QCOMPARE(f.grid()->columnWidth(c), widths[c]);
    QCOMPARE(f.grid()->verticalHeader()->width(), 50);
    QVERIFY(f.grid()->alternatingRowColors());
    // Colours from a style sheet reach the palette when the widget is polished, so this comes
    // before the palette is read.
    f.grid()->ensurePolished();
    QCOMPARE(f.grid()->palette().color(QPalette::AlternateBase), QColor(0xDE, 0xEB, 0xFA));
    QVERIFY(QFile::exists(f.t.file(QStringLiteral("Schedario_Articoli.edb"))));
}

void TestTfrmExpMagazzino::emptyArchiveShowsTitlesAndNoRows()
{
    Fixture f(ArchiveBuilder{});
    QCOMPARE(f.window.model().rowCount(), 0);
    QCOMPARE(f.window.model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codice articolo"));

    f.click("cmdElimina");
    QVERIFY(f.t.messages.shown.isEmpty()); // nothing to remove, nothing asked

    // Yes to the export, then No to opening the file.
    f.t.messages.answerNext(true);
    f.t.messages.answerNext(false);
    f.click("cmdExcel");
    // An empty table gives 55 line ends. exportsTheTableAsShown expects 25 more for each row, so a
    // single row of empty cells would already show here as 80.
    QCOMPARE(f.exported().count("\r\n"), 52 + 3); // no rows of empty cells
}

void TestTfrmExpMagazzino::findsByExactCode_data()
{
    QTest::addColumn<QString>("key");
    // Rows count from 0 in the order of threeCards(); -1 marks a key that must not be found.
    QTest::addColumn<int>("row");
    QTest::newRow("exact, not the longer code above it") << QStringLiteral("AB-01") << 1;
    QTest::newRow("the longer code") << QStringLiteral("AB-012") << 0;
    QTest::newRow("blanks around the key") << QStringLiteral("  CD-03 ") << 2;
    QTest::newRow("other case") << QStringLiteral("ab-01") << -1;
    QTest::newRow("part of a code") << QStringLiteral("CD") << -1;
}

void TestTfrmExpMagazzino::findsByExactCode()
{
    QFETCH(QString, key);
    QFETCH(int, row);
    Fixture f(threeCards());
    // The starting cell tells both outcomes apart. A miss has to leave (2, 5) current, while a hit
    // changes the row alone, so that finding AB-01 gives (1, 5).
    f.grid()->setCurrentIndex(f.window.model().index(2, 5));
    QTest::keyClicks(f.find("txtChiave"), key);
    f.click("btnCerca");
    if (row < 0) {
        QCOMPARE(f.t.messages.shown.size(), 1);
        QCOMPARE(f.t.messages.last().kind, Kind::Warning);
        QCOMPARE(f.t.messages.last().caption, QStringLiteral("Attenzione: scheda non trovata"));
        QCOMPARE(f.t.messages.last().text,
                 QStringLiteral("Il codice articolo indicato non è presente in archivio o è stato digitato in "
                                "maniera incompleta."));
        QCOMPARE(f.grid()->currentIndex(), f.window.model().index(2, 5));
    } else {
        QVERIFY(f.t.messages.shown.isEmpty());
        QCOMPARE(f.grid()->currentIndex(), f.window.model().index(row, 5)); // the column stays
    }
}

void TestTfrmExpMagazzino::emptyKeyIsRefused()
{
    Fixture f(threeCards());
    f.grid()->setFocus();
    QTest::keyClicks(f.find("txtChiave"), QStringLiteral("   "));
    // The focus is put back on the grid after the typing, so that finding it in the key box at the
    // end shows that the refusal moved it there.
    f.grid()->setFocus();
    f.click("btnCerca");
    QCOMPARE(f.t.messages.shown.size(), 1);
    QCOMPARE(f.t.messages.last().kind, Kind::Warning);
    QCOMPARE(f.t.messages.last().caption, QStringLiteral("Dati incompleti"));
    QCOMPARE(
        f.t.messages.last().text,
        QStringLiteral("Attenzione: per effettuare la ricerca è necessario indicare il codice articolo desiderato."));
    QTRY_VERIFY(f.find("txtChiave")->hasFocus());
}

void TestTfrmExpMagazzino::removesTheCurrentRowAfterConfirmation()
{
    Fixture f(threeCards());
    // The bytes of the archive are kept from before the first removal. The file is closed again
    // when the lambda returns, so it is not held open while the window works.
    const QByteArray archiveBefore = [&] {
        QFile file(f.t.file(QStringLiteral("Schedario_Articoli.edb")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    f.grid()->setCurrentIndex(f.window.model().index(1, 3));

    f.t.messages.answerNext(false);
    f.click("cmdElimina");
    QCOMPARE(f.t.messages.last().kind, Kind::Confirm);
    QCOMPARE(f.t.messages.last().caption, kEliminaCaption);
    QCOMPARE(f.t.messages.last().text,
             QStringLiteral("La rimozione della scheda selezionata dalla tabella ha lo scopo di consentire la stampa "
                            "di elenchi personalizzati e non cancella i dati dall'archivio.\n\nSi conferma la "
                            "rimozione della scheda selezionata dalla tabella?"));
    QCOMPARE(f.positions(), (QStringList{"1", "2", "3"}));

    f.t.messages.answerNext(true);
    f.click("cmdElimina");
    QCOMPARE(f.positions(), (QStringList{"1", "3"}));
    // The card that stood third is now in model row 1, although its header still says 3.
    QCOMPARE(f.window.model().index(1, 0).data().toString(), QStringLiteral("CD-03"));

    // No cell is chosen between these clicks, so the window has to make a remaining row current
    // after each removal for the second one to work.
    for (int i = 0; i < 2; ++i) {
        f.t.messages.answerNext(true);
        f.click("cmdElimina");
    }
    QCOMPARE(f.window.model().rowCount(), 0);
    // The count is taken after the table has run empty, and the next click must not add a question
    // to it.
    const qsizetype asked = f.t.messages.shown.size();
    f.click("cmdElimina");
    QCOMPARE(f.t.messages.shown.size(), asked);

    QFile file(f.t.file(QStringLiteral("Schedario_Articoli.edb")));
    file.open(QIODevice::ReadOnly);
    QCOMPARE(file.readAll(), archiveBefore);
}

void TestTfrmExpMagazzino::cellClickShowsTheCell()
{
    Fixture f(threeCards());
    QTableView* grid = f.grid();
    const QModelIndex cell = f.window.model().index(1, 4);
    // The click goes to the viewport, because the cells are drawn there and visualRect() gives its
    // coordinates relative to it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QCOMPARE(f.info(), QStringLiteral(" Società Rossi"));
    QCOMPARE(grid->currentIndex(), cell);
    QCOMPARE(grid->palette().color(QPalette::Highlight), QColor(0x00, 0x00, 0xFF));

    // The signal is emitted directly, in place of a click on the header. Its argument is the
    // section index from 0, so 2 has to show position 3.
    grid->verticalHeader()->sectionClicked(2);
    QCOMPARE(f.info(), QStringLiteral(" 3"));
}

void TestTfrmExpMagazzino::hintsFollowTheMouse()
{
    Fixture f(ArchiveBuilder{});
    const auto moveOver = [&](const char* name) {
        QWidget* w = f.find(name);
        // The event is built by hand and sent at once, so the test depends neither on the real
        // pointer nor on the event queue, and the hint can be read on the next line.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        return f.info();
    };
    const struct
    {
        const char* control;
        const char* hint;
    } hints[] = {
        {"btnCerca", " Trova scheda in tabella in base alla chiave di ricerca utilizzata."},
        {"cmdElimina", " Cancella la scheda selezionata dalla tabella."},
        {"cmdStampa", " Stampa la tabella corrente."},
        {"cmdExcel", " Esporta la tabella corrente in Microsoft Excel."},
        {"Image1", " Esporta la tabella corrente in Microsoft Excel."},
        {"cmdGuida", " Visualizza la guida in linea."},
        {"cmdEsci", " Esci dalla schermata di lavoro corrente."},
    };
    for (const auto& h : hints) {
        QCOMPARE(moveOver(h.control), QString::fromUtf8(h.hint));
        // The hint is emptied after each control. cmdExcel and Image1 share one text, so a hint
        // left over from the one could otherwise pass for the other's.
        QCOMPARE(moveOver("panEsci"), QString());
    }
    for (const char* emptying :
         {"TfrmExpMagazzino", "panContainer", "panStampa1", "panExcel", "panElimina", "panStampa", "panGuida"}) {
        // A hint is brought up first, so that the empty text below is the work of the next move
        // and not what was there before.
        moveOver("cmdExcel");
        // findChild() searches below the window and does not return the window itself, so its name
        // is mapped by hand.
        QWidget* w = QString::fromLatin1(emptying) == QLatin1String("TfrmExpMagazzino") ? &f.window : f.find(emptying);
        QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), w->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QVERIFY2(f.info().isEmpty(), emptying);
    }
}

void TestTfrmExpMagazzino::exportsTheTableAsShown()
{
    Fixture f(threeCards());
    f.grid()->setCurrentIndex(f.window.model().index(1, 0));
    f.t.messages.answerNext(true);
    f.click("cmdElimina");

    // The question about the removal is dropped, so that the messages counted below are those of
    // the export alone.
    f.t.messages.clear();
    // The first Yes starts the export, the second opens the finished file.
    f.t.messages.answerNext(true);
    f.t.messages.answerNext(true);
    f.click("cmdExcel");
    QCOMPARE(f.t.messages.shown.size(), 2);
    QCOMPARE(f.t.messages.shown[0].caption, kExportCaption);
    QCOMPARE(f.t.messages.shown[0].text,
             QStringLiteral("L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
                            "schede presenti in archivio.\n\nSi vuole esportare i dati adesso?"));
    QCOMPARE(f.t.messages.shown[1].kind, Kind::Confirm);
    QCOMPARE(f.t.messages.shown[1].caption, kOpenCaption);
    QCOMPARE(f.t.messages.shown[1].text,
             QStringLiteral(
                 "Le schede in archivio sono state esportate con successo.\n\nSi vuole aprire il file di Excel?"));
    QCOMPARE(f.t.shell.opened, QList<QUrl>{QUrl::fromLocalFile(f.t.file(QStringLiteral("Magazzino_Articoli.xls")))});

    const QByteArray data = f.exported();
    // Two rows are left of three, so the count is 52 + 50 + 3 = 105.
    QCOMPARE(data.count("\r\n"), 52 + 2 * 25 + 3);
    QVERIFY(data.contains(">AB-012<"));
    QVERIFY(data.contains(">CD-03<"));
    // The angle brackets tie the search to the whole content of a cell; without them AB-01 would
    // also be found inside AB-012.
    QVERIFY(!data.contains(">AB-01<"));
    QVERIFY(data.contains(">Societ&#224; Rossi<") == false); // that card was removed

    // Answering No to the second question leaves the file unopened. The picture "Esporta in
    // Excel" exports as the icon does.
    f.t.messages.clear();
    f.t.shell.opened.clear();
    QVERIFY(QFile::remove(SpreadsheetPath(f.t.folder())));
    f.t.messages.answerNext(true);
    f.t.messages.answerNext(false);
    f.click("Image1");
    // The file was deleted before the click, so equal bytes can only come from a new export, and
    // they show that the same table gives the same file.
    QCOMPARE(f.exported(), data);
    QCOMPARE(f.t.messages.shown.size(), 2);
    QVERIFY(f.t.shell.opened.isEmpty());
}

void TestTfrmExpMagazzino::exportAnsweredNoLeavesTheFileAlone()
{
    Fixture f(threeCards());
    QFile earlier(SpreadsheetPath(f.t.folder()));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // One No ends the matter: the second question must not follow, and the earlier content stays
    // as it was.
    f.t.messages.answerNext(false);
    f.click("cmdExcel");
    QCOMPARE(f.t.messages.shown.size(), 1);
    QCOMPARE(f.exported(), QByteArray("earlier"));
    QVERIFY(f.t.shell.opened.isEmpty());
}

void TestTfrmExpMagazzino::exportFailureIsReported()
{
    Fixture f(threeCards());
    // A folder where the file should be: the file cannot be replaced.
    QVERIFY(QDir().mkpath(SpreadsheetPath(f.t.folder()) + QStringLiteral("/x")));
    f.t.messages.answerNext(true);
    f.t.messages.answerNext(true);
    f.click("cmdExcel");
    // The failure notice takes the place of the question about opening. It is a plain message, so
    // the second Yes must not lead to a file being opened.
    QCOMPARE(f.t.messages.shown.size(), 2);
    QCOMPARE(f.t.messages.last().kind, Kind::Plain);
    QCOMPARE(f.t.messages.last().caption, QStringLiteral("Velmora"));
    QCOMPARE(f.t.messages.last().text,
             QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\nAccertarsi che il file di "
                            "Excel non sia già aperto."));
    QVERIFY(f.t.shell.opened.isEmpty());
    QVERIFY(f.window.isVisible());
}

void TestTfrmExpMagazzino::printsTheTable()
{
    Fixture f(threeCards());
    f.click("cmdStampa");
    QCOMPARE(f.t.reports.jobs.size(), 1);
    QCOMPARE(f.t.reports.jobs[0].title, QStringLiteral("Tabella articoli in magazzino"));
    QCOMPARE(f.t.reports.jobs[0].pages.size(), 1);

    // A second fixture brings its own context, so its job list starts empty and the count of 1
    // below belongs to this print alone.
    Fixture empty(ArchiveBuilder{});
    empty.click("cmdStampa");
    QVERIFY(empty.t.messages.shown.isEmpty()); // an empty table is printed all the same
    QCOMPARE(empty.t.reports.jobs.size(), 1);
}

void TestTfrmExpMagazzino::registerOpensItModallyForOneUse()
{
    TestContext t;
    threeCards().write(t.folder());
    auto* owner =
        t.windows.create<TfrmArticoli>(WindowRegistry::Role::MainLevel, t.ctx, LedgerCardSaver(t.ctx.programFolder));
    t.windows.showMainLevel(owner);
    // No table has -1 rows, so the comparison fails if the window does not open.
    int rowsShown = -1;
    QWidget* parentSeen = nullptr;
    // Queued first, because the click on btnEsporta returns only after the modal window has
    // closed. A failed QVERIFY leaves only the lambda, and the values checked after the click then
    // still hold their starting contents.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<TfrmExpMagazzino*>(QApplication::activeModalWidget());
        QVERIFY(window);
        rowsShown = window->model().rowCount();
        parentSeen = window->parentWidget();
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("cmdEsci")), Qt::LeftButton);
    });
    QTest::mouseClick(owner->findChild<QWidget*>(QStringLiteral("btnEsporta")), Qt::LeftButton);
    QCOMPARE(rowsShown, 3);
    QCOMPARE(parentSeen, owner);
    // The window was a child of its owner while it was open, so an empty list shows that it was
    // deleted after use and not just hidden.
    QVERIFY(owner->findChildren<TfrmExpMagazzino*>().isEmpty());
}

VELMORA_GUI_TEST_MAIN(TestTfrmExpMagazzino)
#include "test_tfrmexpmagazzino.moc"
