/*
 * Tests the dialog that opens the folder belonging to a register card, and the function
 * ApriCartellaAssociata that the register calls to show it. Most tests give the dialog an archive
 * name and a card position through setScheda, click a button, then look at the disk and at the
 * addresses the recorded shell was asked to open. The last two call the function itself; as it may
 * block in a modal dialog, they queue a timer first that acts from inside the dialog's event loop.
 */
#include "register/tfrmcartella.h"
#include "support/guitest.h"
#include "support/messagecheck.h"
#include "support/testcontext.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using Kind = FakeMessages::Kind;

namespace {

// Takes any widget and not the dialog class, because the last test has just the active modal
// widget in hand. Gives null when there is no such button.
QPushButton* apri(QWidget& dialog)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("cmdApri"));
}
// Builds the path the dialog is expected to use: position 7 gives
// Cartelle_Associate/Scheda_Articolo_7 under the test folder.
QString cardFolder(const TestContext& t, int n)
{
    return t.file(QStringLiteral("Cartelle_Associate/Scheda_Articolo_%1").arg(n));
}

} // namespace

class TestTfrmCartella : public QObject
{
    Q_OBJECT
private slots:
    void formMatchesTheDesign();
    void firstUseCreatesBothFoldersAndOpensTheCardFolder();
    void existingFolderIsOpenedAsItIs();
    void onlyACardPositionOpensAFolder_data();
    void onlyACardPositionOpensAFolder();
    void chiudiOpensNothing();
    void registerButtonWarnsForAnUnsavedCard();
    void registerButtonOpensTheShownCardFolder();
};

void TestTfrmCartella::formMatchesTheDesign()
{
    TestContext t;
    TfrmCartella dialog(t.ctx);
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" Gestione cartella associata"));
    QCOMPARE(dialog.size(), QSize(424, 214));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(apri(dialog)->text(), QStringLiteral("Apri cartella"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnChiudi"))->text(), QStringLiteral("Chiudi"));
    QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("icoCartella")));
    QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("icoIstruzioni")));
    // Child widgets of a window that is not shown count as invisible, so without this the two
    // checks below would prove nothing.
    dialog.show();
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("lblDatabase"))->isVisible());
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("lblMemory"))->isVisible());
}

void TestTfrmCartella::firstUseCreatesBothFoldersAndOpensTheCardFolder()
{
    TestContext t;
    TfrmCartella dialog(t.ctx);
    dialog.setScheda(QStringLiteral("articoli"), QStringLiteral("7"));
    dialog.show();
    // Showing the dialog must leave the disk alone; the folders are made by the click.
    QVERIFY(!QDir(t.file(QStringLiteral("Cartelle_Associate"))).exists());

    QTest::mouseClick(apri(dialog), Qt::LeftButton);
    QVERIFY(QDir(cardFolder(t, 7)).exists());
    QCOMPARE(t.shell.opened.size(), 1);
    QCOMPARE(t.shell.opened.first(), QUrl::fromLocalFile(cardFolder(t, 7)));
    QVERIFY(!dialog.isVisible());
    QVERIFY(t.messages.shown.isEmpty());
}

void TestTfrmCartella::existingFolderIsOpenedAsItIs()
{
    TestContext t;
    QVERIFY(QDir().mkpath(cardFolder(t, 120)));
    QFile document(cardFolder(t, 120) + QStringLiteral("/fattura.pdf"));
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.close();

    TfrmCartella dialog(t.ctx);
    dialog.setScheda(QStringLiteral("articoli"), QStringLiteral("120"));
    dialog.show();
    QTest::mouseClick(apri(dialog), Qt::LeftButton);
    QCOMPARE(t.shell.opened.size(), 1);
    QCOMPARE(t.shell.opened.first(), QUrl::fromLocalFile(cardFolder(t, 120)));
    QVERIFY(document.exists());
    // Position 120 must not be cut to 12, which would mix up the folders of two cards.
    QVERIFY(!QDir(cardFolder(t, 12)).exists());
}

void TestTfrmCartella::onlyACardPositionOpensAFolder_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<bool>("opens");
    QTest::newRow("register card") << "articoli"
                                   << "3" << true;
    QTest::newRow("blanks around") << " articoli "
                                   << " 3 " << true;
    QTest::newRow("another archive") << "etichette"
                                     << "3" << false;
    QTest::newRow("no archive") << ""
                                << "3" << false;
    QTest::newRow("no position") << "articoli"
                                 << "" << false;
    QTest::newRow("position 0") << "articoli"
                                << "0" << false;
    // The position has to be refused as a whole and not read up to the slash. Used as it stands,
    // it would climb out of the card folder and end at x, directly in the test folder.
    QTest::newRow("path in the position") << "articoli"
                                          << "3/../../x" << false;
    QTest::newRow("not a number") << "articoli"
                                  << "tre" << false;
}

void TestTfrmCartella::onlyACardPositionOpensAFolder()
{
    QFETCH(QString, database);
    QFETCH(QString, memory);
    QFETCH(bool, opens);

    TestContext t;
    TfrmCartella dialog(t.ctx);
    dialog.setScheda(database, memory);
    dialog.show();
    QTest::mouseClick(apri(dialog), Qt::LeftButton);
    QCOMPARE(t.shell.opened.size(), opens ? 1 : 0);
    QCOMPARE(QDir(t.file(QStringLiteral("Cartelle_Associate"))).exists(), opens);
    QCOMPARE(dialog.isVisible(), !opens);
    // The one entry allowed is Cartelle_Associate; a second would mean that something was created
    // outside it.
    QVERIFY(QDir(t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() <= 1);
}

void TestTfrmCartella::chiudiOpensNothing()
{
    TestContext t;
    TfrmCartella dialog(t.ctx);
    dialog.setScheda(QStringLiteral("articoli"), QStringLiteral("5"));
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnChiudi")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(t.shell.opened.isEmpty());
    QVERIFY(!QDir(t.file(QStringLiteral("Cartelle_Associate"))).exists());
}

void TestTfrmCartella::registerButtonWarnsForAnUnsavedCard()
{
    TestContext t;
    QWidget owner;
    bool dialogShown = false;
    // Guards against a hang: if a modal dialog did open, the timer would run in its event loop,
    // note it and close it. With owner as context, a timer that has not fired is dropped when
    // owner is destroyed.
    QTimer::singleShot(0, &owner, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogShown = true;
            modal->close();
        }
    });
    // A card not yet saved has no position; a text of blanks counts as none.
    ApriCartellaAssociata(t.ctx, QStringLiteral("  "), &owner);
    QVERIFY(!dialogShown);
    VELMORA_COMPARE_LAST_MESSAGE(t.messages, Kind::Warning, QStringLiteral("Operazione non applicabile"),
                                 QStringLiteral("La funzione Cartella associata si attiva solo dopo aver salvato "
                                                "la scheda."));
}

void TestTfrmCartella::registerButtonOpensTheShownCardFolder()
{
    TestContext t;
    QWidget owner;
    QString database, memory;
    // Has to be queued before the call below, which does not return until the dialog closes. The
    // timer reads the labels while the dialog is open, then clicks the button that closes it.
    QTimer::singleShot(0, &owner, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // With no dialog open the strings stay empty, and the comparisons after the call report
        // it.
        if (!modal)
            return;
        database = modal->findChild<QLabel*>(QStringLiteral("lblDatabase"))->text();
        memory = modal->findChild<QLabel*>(QStringLiteral("lblMemory"))->text();
        QTest::mouseClick(apri(*modal), Qt::LeftButton);
    });
    ApriCartellaAssociata(t.ctx, QStringLiteral(" 12 "), &owner);
    QCOMPARE(database, QStringLiteral("articoli"));
    QCOMPARE(memory, QStringLiteral("12"));
    QCOMPARE(t.shell.opened.size(), 1);
    QCOMPARE(t.shell.opened.first(), QUrl::fromLocalFile(cardFolder(t, 12)));
    // The dialog must be destroyed on return and not just hidden, or each use would leave one more
    // child on the register window.
    QVERIFY(owner.findChildren<QDialog*>().isEmpty());
}

VELMORA_GUI_TEST_MAIN(TestTfrmCartella)
#include "test_tfrmcartella.moc"
