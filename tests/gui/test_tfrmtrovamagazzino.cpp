/*
 * Drives the window that searches the articles in stock the way a user would, finding its boxes
 * and buttons by object name and reading back the list, the labels and the enabled buttons. A test
 * that searches writes its archive into the folder of its TestContext first, then builds the
 * window on that context, shows it and clicks. Messages and print jobs end up in the same context,
 * so a test can also assert that nothing was said or printed. The last test comes from the other
 * side, through the register window whose buttons open this window and two other lists.
 */
#include "ledger/ledger.h"
#include "register/tfrmarticoli.h"
#include "support/archivebuilder.h"
#include "support/guitest.h"
#include "support/listwindowdriver.h"
#include "support/testcontext.h"
#include "views/tfrmtrovamagazzino.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

// The order matters twice: opensOnTheCriteria() pairs it with a table of lengths, and
// enterMovesAlongTheCriteria() expects the Return key to follow it.
const char* const kCriteria[] = {"txtCodice", "txtTipologia",   "txtMarca",        "txtFornitore", "txtCodFisc",
                                 "txtIva",    "txtDescrizione", "txtCollocazione", "txtNote"};

// Gives null when no line edit has that name, and the callers use the result unchecked, so a
// renamed box crashes the test rather than failing it.
QLineEdit* box(QWidget* w, const char* name)
{
    return w->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// The page the window shows and the buttons that can be pressed, e.g. "criteria: cmdTrova".
QString pageAndButtons(QWidget* w)
{
    // isVisible() also needs the window itself to be shown. On a hidden window both panels report
    // false and the answer starts with "both or neither:".
    const bool criteria = w->findChild<QWidget*>("panIntestazione")->isVisible();
    const bool results = w->findChild<QWidget*>("panRecords")->isVisible();
    QString state = criteria == results ? QStringLiteral("both or neither:")
                                        : (criteria ? QStringLiteral("criteria:") : QStringLiteral("results:"));
    // The order of this list is the order of the names in the answer, which the tests compare as a
    // whole string.
    for (const char* name : {"cmdTrova", "cmdIndietro", "cmdStampa"}) {
        if (w->findChild<QPushButton*>(name)->isEnabled())
            state += QLatin1Char(' ') + QLatin1String(name);
    }
    return state;
}

void writeFixture(const QString& folder)
{
    ArchiveBuilder()
        .add({{Campo::Codice, "xabcx"},
              {Campo::Tipologia, "Vite M4"},
              {Campo::Fornitore, "Ferramenta Rossi"},
              {Campo::Note, "scatola   da 100"},
              {Campo::Giacenza, "100"},
              {Campo::Costo, "0,05"},
              {Campo::Valore, "5,00"}})
        .add({{Campo::Codice, "ABC1"},
              {Campo::Tipologia, "Dado M4"},
              {Campo::Fornitore, "Rossini & C."},
              {Campo::Giacenza, "40"},
              {Campo::Costo, "0,03"},
              {Campo::Valore, "1,20"}})
        .add({{Campo::Codice, "ÀBC"},
              {Campo::Tipologia, "Viteria mista"},
              {Campo::Fornitore, "Bianchi"},
              {Campo::Giacenza, "3"},
              {Campo::Avviso, "5"},
              {Campo::Costo, "2,00"},
              {Campo::Valore, "6,00"}})
        .add({{Campo::Codice, "TR-500"},
              {Campo::Tipologia, "Trapano"},
              {Campo::Marca, "Bosch PSB 500"},
              {Campo::Fornitore, "Rossi"},
              {Campo::Note, "nessuna nota"}})
        .write(folder);
}

} // namespace

class TestTfrmTrovaMagazzino : public QObject
{
    Q_OBJECT
private slots:
    void opensOnTheCriteria();
    void search_data();
    void search();
    void enterMovesAlongTheCriteria();
    void backAndCloseReset();
    void findNextInTheResults();
    void doubleClickLoadsTheCardOfItsLine();
    void identicalLinesEachLoadTheirOwnCard();
    void archiveNotAccessible();
    void printsTheResults();
    void registerButtonsOpenTheListsAndShowTheChosenCard();
};

void TestTfrmTrovaMagazzino::opensOnTheCriteria()
{
    TestContext t;
    TfrmTrovaMagazzino w(t.ctx);
    QCOMPARE(w.windowTitle(), QStringLiteral(" Cerca articoli in magazzino"));
    QCOMPARE(w.size(), QSize(910, 525));
    // Runs parallel to kCriteria: 30 for txtCodice, 50 for the next three, 250 for the other five.
    const int maxLengths[] = {30, 50, 50, 50, 250, 250, 250, 250, 250};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(box(&w, kCriteria[i])->maxLength(), maxLengths[i]);
    // Has to come before pageAndButtons(), which cannot tell the pages apart on a hidden window.
    w.show();
    QCOMPARE(pageAndButtons(&w), QStringLiteral("criteria: cmdTrova"));
    QCOMPARE(w.findChild<QPushButton*>("cmdIndietro")->text(), QStringLiteral("<< Indietro"));
}

// The count column is what lblConta shows: the number of criteria in use, not of cards found. With
// everything empty four cards are listed and the count is "0"; a box holding only spaces does not
// count either.
void TestTfrmTrovaMagazzino::search_data()
{
    QTest::addColumn<QStringList>("criteria"); // name=value pairs
    // Compared in order, so each row checks the sorting of the list as well as its contents.
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("count");
    QTest::newRow("all empty: every card") << QStringList{} << QStringList{"ÀBC", "ABC1", "TR-500", "xabcx"} << "0";
    // The search finds the text anywhere in the field, hence xabcx. ÀBC stays out because À is not
    // taken for A.
    QTest::newRow("ASCII case folding") << QStringList{"txtCodice=abc"} << QStringList{"ABC1", "xabcx"} << "1";
    // Even the card ÀBC is missed: only ASCII letters are folded, so à and À remain different.
    QTest::newRow("accents are not folded") << QStringList{"txtCodice=àbc"} << QStringList{} << "1";
    // "ross" fits three suppliers and "vite" fits two types, Vite M4 and Viteria mista; only xabcx
    // satisfies both.
    QTest::newRow("AND of criteria") << QStringList{"txtFornitore=ross", "txtTipologia=vite"} << QStringList{"xabcx"}
                                     << "2";
    // The three spaces do occur in the note of xabcx. Were they taken as a match that makes up for
    // the failed code, that card would be listed.
    QTest::newRow("blank criterion cannot stand in for a failed one")
        << QStringList{"txtNote=   ", "txtCodice=zzz"} << QStringList{} << "1";
    QTest::newRow("blank criterion alone is ignored")
        << QStringList{"txtNote=   "} << QStringList{"ÀBC", "ABC1", "TR-500", "xabcx"} << "0";
    QTest::newRow("consecutive words") << QStringList{"txtMarca=bosch psb"} << QStringList{"TR-500"} << "1";
}

void TestTfrmTrovaMagazzino::search()
{
    QFETCH(QStringList, criteria);
    QFETCH(QStringList, codes);
    QFETCH(QString, count);
    TestContext t;
    writeFixture(t.folder());
    TfrmTrovaMagazzino w(t.ctx);
    w.show();
    for (const QString& c : criteria) {
        // Only the piece between the first and second equals sign is used, so a value in the table
        // must not contain one.
        const auto parts = c.split(u'=');
        box(&w, qPrintable(parts[0]))->setText(parts[1]);
    }
    listdriver::click(&w, "cmdTrova");
    QCOMPARE(listdriver::codes(&w), codes);
    QCOMPARE(w.findChild<QLabel*>("lblConta")->text(), count);
    // Holds for the rows that find nothing too: an empty result still turns to the results page,
    // with printing enabled and no message.
    QCOMPARE(pageAndButtons(&w), QStringLiteral("results: cmdIndietro cmdStampa"));
    QVERIFY(t.messages.shown.isEmpty());
}

void TestTfrmTrovaMagazzino::enterMovesAlongTheCriteria()
{
    TestContext t;
    TfrmTrovaMagazzino w(t.ctx);
    w.show();
    // Keyboard focus is only given in an active window; without this and the wait below,
    // hasFocus() could stay false.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    box(&w, "txtCodice")->setFocus();
    for (int i = 0; i < 9; ++i) {
        QLineEdit* current = box(&w, kCriteria[i]);
        QTRY_VERIFY(current->hasFocus());
        // Yellow marks the box that has the focus; once Return has moved on, the box must be back
        // to its resting colour.
        QCOMPARE(current->palette().color(QPalette::Base), QColor(255, 255, 0));
        QTest::keyClick(current, Qt::Key_Return);
        QCOMPARE(current->palette().color(QPalette::Base), QColor(0xE8, 0xEC, 0xF9));
    }
    // Return in the ninth box leads back to the first, and none of the nine presses may have
    // closed the window.
    QTRY_VERIFY(box(&w, "txtCodice")->hasFocus());
    QVERIFY(w.isVisible());
}

// Tells the two ways out of the results apart: going back empties the list but keeps the criteria
// for another try, while leaving the window clears both.
void TestTfrmTrovaMagazzino::backAndCloseReset()
{
    TestContext t;
    writeFixture(t.folder());
    TfrmTrovaMagazzino w(t.ctx);
    w.show();
    box(&w, "txtCodice")->setText("abc");
    listdriver::click(&w, "cmdTrova");
    QCOMPARE(listdriver::lines(&w).size(), 2);

    listdriver::click(&w, "cmdIndietro");
    QCOMPARE(pageAndButtons(&w), QStringLiteral("criteria: cmdTrova"));
    QCOMPARE(listdriver::lines(&w).size(), 0);
    QCOMPARE(w.findChild<QLabel*>("lblConta")->text(), QStringLiteral("0"));
    QCOMPARE(box(&w, "txtCodice")->text(), QStringLiteral("abc"));

    // Searches again so that the window is left from its results page, the state with the most to
    // reset.
    listdriver::click(&w, "cmdTrova");
    listdriver::click(&w, "cmdEsci");
    QVERIFY(!w.isVisible());
    QCOMPARE(box(&w, "txtCodice")->text(), QString());
    QCOMPARE(listdriver::lines(&w).size(), 0);
    // Asks the button directly because the window is now hidden, where pageAndButtons() would name
    // neither page; isEnabled() does not depend on being shown.
    QVERIFY(w.findChild<QPushButton*>("cmdTrova")->isEnabled());
}

void TestTfrmTrovaMagazzino::findNextInTheResults()
{
    TestContext t;
    writeFixture(t.folder());
    TfrmTrovaMagazzino w(t.ctx);
    w.show();
    listdriver::click(&w, "cmdTrova"); // ÀBC, ABC1, TR-500, xabcx: accented letters sort with their base
    const struct
    {
        const char* key;
        int row;
        const char* why;
    } steps[] = {
        {"ABC", 1, "ÀBC is not found: accents are not folded"},
        {"ABC", 3, "the next line that matches"},
        {"ABC", 1, "wraps round"},
        {"ÀBC", 0, "a new key tests the first line too"},
        {"tipo: trapano", 2, "a new key: the first line that matches"},
        {"nothing like this", 2, "nothing said, selection kept"},
    };
    for (const auto& step : steps) {
        listdriver::findNext(&w, QString::fromUtf8(step.key));
        const int row = listdriver::selectedRow(&w);
        QVERIFY2(row == step.row, qPrintable(QStringLiteral("%1 (\"%2\"): line %3 selected, not %4")
                                                 .arg(QString::fromUtf8(step.why), QString::fromUtf8(step.key))
                                                 .arg(row)
                                                 .arg(step.row)));
    }
    // The last step found nothing and must have done so silently. The empty list further down
    // relies on this too, since it expects exactly one message.
    QVERIFY(t.messages.shown.isEmpty());

    // Another opening remembers the key of this window class.
    TfrmTrovaMagazzino again(t.ctx);
    again.show();
    listdriver::click(&again, "cmdTrova");
    listdriver::findNext(&again, "nothing like this");
    QCOMPARE(listdriver::selectedRow(&again), 0);

    // An empty list is refused.
    box(&w, "txtCodice")->setText("zzz");
    // The code was typed while the results were showing; going back keeps it, so the next search
    // runs with zzz and finds nothing.
    listdriver::click(&w, "cmdIndietro");
    listdriver::click(&w, "cmdTrova");
    listdriver::findNext(&w, "a");
    QCOMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().kind, FakeMessages::Kind::Warning);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Operazione non applicabile"));
    QCOMPARE(t.messages.last().text, QStringLiteral("Attenzione: la lista non contiene nessuna voce."));
}

void TestTfrmTrovaMagazzino::doubleClickLoadsTheCardOfItsLine()
{
    TestContext t;
    writeFixture(t.folder());
    TfrmTrovaMagazzino w(t.ctx);
    // Shared by both windows of this test, so that a load by the second one would show up as an
    // additional entry.
    QList<std::pair<QString, int>> loaded;
    // The position handed over counts the cards of the file from 1; it is not the line of the
    // list.
    w.setCardTarget([&](const TSchedaArticolo& card, int position) {
        loaded.append({card.text(Campo::Codice), position});
    });
    w.show();
    listdriver::click(&w, "cmdTrova");
    listdriver::doubleClick(&w, 0); // ÀBC, the third card of the file
    QCOMPARE(loaded, (QList<std::pair<QString, int>>{{"ÀBC", 3}}));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));

    // With no line selected the window closes and nothing is loaded.
    TfrmTrovaMagazzino other(t.ctx);
    other.setCardTarget([&](const TSchedaArticolo&, int position) { loaded.append({"?", position}); });
    other.show();
    listdriver::click(&other, "cmdTrova");
    listdriver::doubleClick(&other, -1);
    QVERIFY(!other.isVisible());
    QCOMPARE(loaded.size(), 1);
}

void TestTfrmTrovaMagazzino::identicalLinesEachLoadTheirOwnCard()
{
    TestContext t;
    // Both cards get these same fields and differ only in their note, which the list does not
    // show, so nothing visible tells their lines apart.
    const ArchiveBuilder::Fields same{{Campo::Codice, "DUP"}, {Campo::Tipologia, "Vite"}, {Campo::Giacenza, "1"}};
    ArchiveBuilder builder;
    // Puts the two cards at positions 3 and 4, so that a line number passed on as a position would
    // be noticed.
    builder.addSamples(2);
    TSchedaArticolo first = ArchiveBuilder::card(same);
    first.setText(Campo::Note, "prima");
    TSchedaArticolo second = ArchiveBuilder::card(same);
    second.setText(Campo::Note, "seconda");
    builder.add(first).add(second).write(t.folder());

    // A new window for each line, because the double click closes it.
    for (int row : {0, 1}) {
        TfrmTrovaMagazzino w(t.ctx);
        QString note;
        int position = 0;
        w.setCardTarget([&](const TSchedaArticolo& card, int p) {
            note = card.text(Campo::Note);
            position = p;
        });
        w.show();
        box(&w, "txtCodice")->setText("dup");
        listdriver::click(&w, "cmdTrova");
        QCOMPARE(listdriver::lines(&w).size(), 2);
        QCOMPARE(listdriver::lines(&w)[0], listdriver::lines(&w)[1]);
        listdriver::doubleClick(&w, row);
        QCOMPARE(position, 3 + row);
        QCOMPARE(note, row == 0 ? QStringLiteral("prima") : QStringLiteral("seconda"));
    }
}

void TestTfrmTrovaMagazzino::archiveNotAccessible()
{
    TestContext t;
    // A folder where the archive file should be: it can be neither opened nor created.
    QVERIFY(QDir(t.folder()).mkdir("Schedario_Articoli.edb"));
    TfrmTrovaMagazzino w(t.ctx);
    w.show();
    listdriver::click(&w, "cmdTrova");
    QCOMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().kind, FakeMessages::Kind::Warning);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Accesso negato"));
    QCOMPARE(t.messages.last().text,
             QStringLiteral(
                 "Attenzione: il sistema non permette di accedere all'archivio.\n\n"
                 "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma."));
    // A failed search stays on the criteria, unlike one that merely finds nothing, so the user can
    // try again at once.
    QCOMPARE(pageAndButtons(&w), QStringLiteral("criteria: cmdTrova"));
}

void TestTfrmTrovaMagazzino::printsTheResults()
{
    TestContext t;
    writeFixture(t.folder());
    TfrmTrovaMagazzino w(t.ctx);
    w.show();
    box(&w, "txtCodice")->setText("zzz");
    listdriver::click(&w, "cmdTrova");
    listdriver::click(&w, "cmdStampa");
    // Printing an empty list gives one message and no job. The count is still the same at the end
    // of the first half, so the job below belongs to the second search alone.
    QCOMPARE(t.messages.shown.size(), 1);
    QVERIFY(t.reports.jobs.isEmpty());

    listdriver::click(&w, "cmdIndietro");
    // Needed because going back keeps the criteria: with zzz still there the second list would be
    // empty as well.
    box(&w, "txtCodice")->clear();
    listdriver::click(&w, "cmdTrova");
    listdriver::click(&w, "cmdStampa");
    QCOMPARE(t.reports.jobs.size(), 1);
    QCOMPARE(t.reports.jobs.front().title, QStringLiteral("Riepilogo articoli in magazzino"));
    QCOMPARE(t.reports.jobs.front().pages.size(), 1);
}

void TestTfrmTrovaMagazzino::registerButtonsOpenTheListsAndShowTheChosenCard()
{
    TestContext t;
    writeFixture(t.folder());
    auto* articoli =
        t.windows.create<TfrmArticoli>(WindowRegistry::Role::MainLevel, t.ctx, LedgerCardSaver(t.ctx.programFolder));
    articoli->show();
    auto* position = articoli->findChild<QLabel*>("lblPosizione");
    // One row for each button: the handler to call, the class of window it must open and, for the
    // window that lists nothing until asked, the code to search for.
    const struct
    {
        void (TfrmArticoli::*button)();
        const char* windowClass;
        const char* searchCode;
    } rows[] = {
        {&TfrmArticoli::btnTrovaClick, "TfrmTrovaMagazzino", "ÀBC"},
        {&TfrmArticoli::btnInventarioClick, "TfrmRiepInventario", nullptr},
        {&TfrmArticoli::btnSottoscortaClick, "TfrmRiepSottoscorta", nullptr},
    };
    for (const auto& row : rows) {
        // Empties the card between rows; otherwise position 3 and ÀBC left by the row before would
        // satisfy the checks below.
        articoli->PulisciScheda();
        QPointer<QWidget> dialog;
        // Must be set up before the button is called: the call returns only when the modal window
        // closes, and the timer fires in that window's own event loop. That also keeps the locals
        // captured by reference alive while this runs.
        QTimer::singleShot(0, [&] {
            dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QCOMPARE(dialog->metaObject()->className(), row.windowClass);
            QCOMPARE(dialog->parentWidget(), articoli);
            if (row.searchCode) {
                dialog->findChild<QLineEdit*>("txtCodice")->setText(QString::fromUtf8(row.searchCode));
                listdriver::click(dialog, "cmdTrova");
            }
            // The line is looked up by code because each list holds its own selection of cards;
            // the position in the file is 3 whichever line it is.
            const int line = int(listdriver::codes(dialog).indexOf(QStringLiteral("ÀBC")));
            listdriver::doubleClick(dialog, line);
        });
        (articoli->*row.button)();
        // The QPointer turns null when its object is destroyed, so this proves that the window was
        // deleted after use and not just hidden.
        QVERIFY(dialog.isNull());
        QCOMPARE(position->text(), QStringLiteral("3"));
        QCOMPARE(articoli->Casella(Campo::Codice)->text(), QStringLiteral("ÀBC"));
    }
}

VELMORA_GUI_TEST_MAIN(TestTfrmTrovaMagazzino)
#include "test_tfrmtrovamagazzino.moc"
