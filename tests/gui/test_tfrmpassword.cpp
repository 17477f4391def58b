/*
 * Tests the login window: what it accepts, how it slows down repeated wrong passwords, and which
 * window it hands the screen to. LoginFixture creates the login, the launcher and the password
 * change window through the context's window registry and shows the login; a test then writes a
 * password file if it needs one, types and presses OK. Results are read from the recorded messages
 * and from which window is visible. The last test does without the fixture and follows the
 * program's own start, from the installed password through its change to the next login.
 */
#include "access/passwordcodec.h"
#include "access/passwordstore.h"
#include "access/tfrmcambiapassword.h"
#include "access/tfrmpassword.h"
#include "app/startup.h"
#include "app/tfrmavvio.h"
#include "platform/clickablepicture.h"
#include "support/guitest.h"
#include "support/testcontext.h"

#include "config/velmora_config.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <iterator>

namespace {

// Compared as a whole with the message shown, so a change of wording in the program has to be made
// here too.
const QString kReadFailure = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di lettura della password. Si consiglia di "
    "reinstallare il software.");

// The login with the windows it hands the screen to, as the program creates them.
struct LoginFixture
{
    LoginFixture()
    {
        // The three windows are registered before the login is shown, so that it finds the
        // launcher and the change window when it has to give way to them.
        login = t.windows.create<TfrmPassword>(WindowRegistry::Role::MainLevel, t.ctx);
        launcher = t.windows.create<TfrmAvvio>(WindowRegistry::Role::MainLevel, t.ctx);
        // Clears a maximised or full-screen state, so the launcher appears as an ordinary window
        // during the tests.
        launcher->setWindowState(Qt::WindowNoState);
        change = t.windows.create<TfrmCambiaPassword>(WindowRegistry::Role::MainLevel, t.ctx);
        box = login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        ok = login->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        t.windows.showMainLevel(login);
    }

    // Replaces the whole file, since WriteOnly truncates it, so one test can try several contents
    // in turn. The file is closed on return, before the login reads it. A failing QVERIFY leaves
    // this helper, not the test that called it.
    void writePasswordFile(const QByteArray& bytes)
    {
        QFile file(t.file(QString::fromLatin1(PasswordStore::kFileName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Clears the box first, so the text replaces what an earlier try left there, then sends real
    // key events so that the window reacts as to a user.
    void type(const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }

    // Declared before the window pointers because the constructor makes those windows from its
    // registry and context.
    TestContext t;
    TfrmPassword* login = nullptr;
    TfrmAvvio* launcher = nullptr;
    TfrmCambiaPassword* change = nullptr;
    QLineEdit* box = nullptr;
    QPushButton* ok = nullptr;
};

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which Qt Test then runs once
// per row.
class TestTfrmPassword : public QObject
{
    Q_OBJECT
private slots:
    void looksAsDesigned();
    void okFollowsTheTypedText_data();
    void okFollowsTheTypedText();
    void wrongPasswordsWaitLongerAfterTheThird();
    void legacyAndHashedFilesBothOpenTheLauncher_data();
    void legacyAndHashedFilesBothOpenTheLauncher();
    void damagedFileGivesTheReadFailure();
    void missingFileRefusesEveryEntry();
    void changePasswordHandsOverToItsWindow();
    void exitAndCloseBoxEndTheProgram();
    void programStartsAtTheLoginWithTheInitialPassword();
};

void TestTfrmPassword::looksAsDesigned()
{
    LoginFixture f;
    QCOMPARE(f.login->windowTitle(), QStringLiteral(" Velmora - Autenticazione"));
    QCOMPARE(f.login->size(), QSize(395, 460));
    QCOMPARE(f.box->echoMode(), QLineEdit::Password);
    // The style hint is a Unicode code point: U+25CF, the black circle.
    QCOMPARE(f.box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, f.box), 0x25CF);
    QCOMPARE(f.box->geometry(), QRect(40, 239, 224, 25));
    QVERIFY(!f.ok->isEnabled());
    QCOMPARE(f.ok->cursor().shape(), Qt::PointingHandCursor);
    // Read through the property system, so the check works whatever widget class shows the text.
    QCOMPARE(f.login->findChild<QWidget*>(QStringLiteral("Label1"))->property("text").toString(),
             QStringLiteral("Immetti la password e premi OK."));
    // Focus arrives through the event loop after the window is shown, so the check is retried
    // instead of made once.
    QTRY_COMPARE(QApplication::focusWidget(), f.box);

    // The hint of the heading names the initial password this installation was built with; the
    // plain heading names none.
    const QByteArray initial = QString::fromUtf8(velmora::config::kInitialPassword).toHtmlEscaped().toUtf8();
    QFile hint(QStringLiteral(":/access/password_intestazione_iniziale.svg"));
    QVERIFY(hint.open(QIODevice::ReadOnly));
    // The password was HTML-escaped above because the SVG is XML: a "&" in it stands in the file
    // as "&amp;" and would not be found raw.
    QVERIFY(hint.readAll().contains(initial));
    QFile plain(QStringLiteral(":/access/password_intestazione.svg"));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    const QByteArray plainHeading = plain.readAll();
    QVERIFY(!plainHeading.contains(initial) && !plainHeading.contains("iniziale"));
}

void TestTfrmPassword::okFollowsTheTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    // OK needs at least one character that is not a blank: "   " leaves it disabled, "  a  "
    // enables it.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << QStringLiteral("   ") << false;
    QTest::newRow("one letter") << QStringLiteral("a") << true;
    QTest::newRow("letter among blanks") << QStringLiteral("  a  ") << true;
}

void TestTfrmPassword::okFollowsTheTypedText()
{
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    LoginFixture f;
    f.type(typed);
    QCOMPARE(f.ok->isEnabled(), enabled);
    // Return is pressed in both cases, since the key must obey the same condition as the button.
    QTest::keyClick(f.box, Qt::Key_Return);
    if (!enabled)
        QVERIFY(f.t.messages.shown.isEmpty()); // Enter on a blank entry does nothing
    else
        QCOMPARE(f.t.messages.shown.size(), 1); // no password file: refused
}

void TestTfrmPassword::wrongPasswordsWaitLongerAfterTheThird()
{
    LoginFixture f;
    f.writePasswordFile("[Accesso]\r\nValore=" + EncodePassword("SEGRETO1") + "\r\n");
    auto* timer = f.login->findChild<QTimer*>(QStringLiteral("tmrAttesa"));
    auto* wait = f.login->findChild<QLabel*>(QStringLiteral("lblAttesa"));
    QVERIFY(timer && wait);
    // The wait before each try after the one made: none for the first three, then doubling.
    const int waits[] = {0, 0, 1, 2, 4, 8, 16, 30, 30};
    // waits[attempt] is the pause that follows that try. The third wrong one, attempt 2, brings 1
    // second, then 2, 4, 8 and 16; the next doubling would be 32, but the wait stops growing at
    // 30.
    for (int attempt = 0; attempt < int(std::size(waits)); ++attempt) {
        f.type(QStringLiteral("sbagliata%1").arg(attempt));
        QTest::mouseClick(f.ok, Qt::LeftButton);
        QCOMPARE(f.t.messages.shown.size(), attempt + 1);
        QCOMPARE(f.t.messages.last().kind, FakeMessages::Kind::Warning);
        QCOMPARE(f.t.messages.last().caption, QStringLiteral("Accesso negato"));
        QCOMPARE(f.t.messages.last().text, QStringLiteral("Attenzione: password errata."));
        QVERIFY(f.box->text().isEmpty());
        // The refused text has been cleared, and an empty box disables OK.
        QVERIFY(!f.ok->isEnabled());
        QVERIFY(f.login->isVisible());
        const int seconds = waits[attempt];
        if (seconds == 0) {
            QVERIFY(!timer->isActive());
            QVERIFY(wait->text().isEmpty());
            QVERIFY(f.box->isEnabled());
            continue;
        }
        // The window counts down with a timer instead of blocking, and takes no try meanwhile.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        timer->stop(); // the test gives the seconds itself
        QVERIFY(!f.box->isEnabled());
        // Return during the wait must not count as a try: the number of messages stays the same.
        QTest::keyClick(f.box, Qt::Key_Return);
        QCOMPARE(f.t.messages.shown.size(), attempt + 1);
        // Each pass is one second. After a wait of 2 the label reads "2 secondi", then "1 secondo"
        // in the singular, and the last tick empties it and enables the box again.
        for (int left = seconds; left > 0; --left) {
            QCOMPARE(wait->text(),
                     QStringLiteral("Troppe password errate di seguito: si potrà riprovare tra %1.")
                         .arg(left == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(left)));
            QVERIFY(!f.box->isEnabled());
            QMetaObject::invokeMethod(f.login, "tmrAttesaTimer");
        }
        QVERIFY(wait->text().isEmpty());
        QVERIFY(f.box->isEnabled());
        QTRY_COMPARE(QApplication::focusWidget(), f.box);
    }
    // The right password still works after nine wrong ones, with blanks around it and other letter
    // case than the stored SEGRETO1. It is sent with the keypad's Enter, where other tests use
    // Return.
    f.type(QStringLiteral(" Segreto1 "));
    QTest::keyClick(f.box, Qt::Key_Enter);
    QCOMPARE(f.t.messages.shown.size(), int(std::size(waits)));
    QVERIFY(f.launcher->isVisible());
    QVERIFY(!f.login->isVisible());
}

void TestTfrmPassword::legacyAndHashedFilesBothOpenTheLauncher_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");
    // The encoded value is read the same with its hexadecimal digits in small letters.
    QTest::newRow("legacy, lower-case digits")
        << QByteArray("[Accesso]\nValore=" + EncodePassword("SEGRETO1").toLower() + "\n") << QStringLiteral("segreto1");
    // One digit more leaves an incomplete pair at the end, which must be ignored rather than taken
    // as damage.
    QTest::newRow("legacy, odd last digit")
        << QByteArray("[Accesso]\nValore=" + EncodePassword("SEGRETO1") + "7\n") << QStringLiteral("SEGRETO1");
    // The hash is made from the password in capitals without blanks. Typing it in small letters
    // with space around it must give the same hash, so the entry has to be brought to that form
    // first.
    QTest::newRow("hashed") << QByteArray("[Accesso]\nImpronta=" + *Impronta("SEGRETO1") + "\n")
                            << QStringLiteral("\tsegreto1 ");
}

void TestTfrmPassword::legacyAndHashedFilesBothOpenTheLauncher()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    LoginFixture f;
    f.writePasswordFile(file);
    f.type(typed);
    QTest::mouseClick(f.ok, Qt::LeftButton);
    QVERIFY(f.t.messages.shown.isEmpty());
    QVERIFY(f.launcher->isVisible());
    QVERIFY(!f.login->isVisible());
}

void TestTfrmPassword::damagedFileGivesTheReadFailure()
{
    LoginFixture f;
    // Both kinds of entry are damaged: "GG" are no hexadecimal digits, and "xyz" is no hash.
    // Unlike a wrong password, this gives a plain message and keeps the typed text.
    for (const QByteArray& bytes :
         {QByteArray("[Accesso]\nValore=69B5GG\n"), QByteArray("[Accesso]\nImpronta=xyz\n")}) {
        f.t.messages.clear();
        f.writePasswordFile(bytes);
        f.type(QStringLiteral("SEGRETO1"));
        QTest::mouseClick(f.ok, Qt::LeftButton);
        QCOMPARE(f.t.messages.shown.size(), 1);
        QCOMPARE(f.t.messages.last().kind, FakeMessages::Kind::Plain);
        QCOMPARE(f.t.messages.last().caption, QStringLiteral("Velmora"));
        QCOMPARE(f.t.messages.last().text, kReadFailure);
        // The window stays as it was.
        QCOMPARE(f.box->text(), QStringLiteral("SEGRETO1"));
        QVERIFY(f.ok->isEnabled());
        QVERIFY(f.login->isVisible());
        QVERIFY(!f.launcher->isVisible());
    }
}

void TestTfrmPassword::missingFileRefusesEveryEntry()
{
    LoginFixture f;
    // No password file was written. The entry is refused as a wrong password, not reported as a
    // read failure, and the launcher stays closed.
    f.type(QStringLiteral("qualunque"));
    QTest::mouseClick(f.ok, Qt::LeftButton);
    QCOMPARE(f.t.messages.last().text, QStringLiteral("Attenzione: password errata."));
    QVERIFY(!f.launcher->isVisible());
}

void TestTfrmPassword::changePasswordHandsOverToItsWindow()
{
    LoginFixture f;
    QTest::mouseClick(f.login->findChild<QPushButton*>(QStringLiteral("cmdCambiaPW")), Qt::LeftButton);
    QVERIFY(f.change->isVisible());
    QVERIFY(!f.login->isVisible());
    QVERIFY(f.change->parentWidget() == nullptr); // a window of its own, not a modal dialog
    QVERIFY(!f.change->isModal());
}

void TestTfrmPassword::exitAndCloseBoxEndTheProgram()
{
    LoginFixture f;
    // The context counts the requests to terminate instead of ending the process, so the close box
    // can be tried on the same window afterwards.
    QTest::mouseClick(f.login->findChild<QPushButton*>(QStringLiteral("cmdEsci")), Qt::LeftButton);
    QCOMPARE(f.t.terminateRequests, 1);
    f.login->close();
    QCOMPARE(f.t.terminateRequests, 2);
    QVERIFY(f.t.messages.shown.isEmpty());
}

void TestTfrmPassword::programStartsAtTheLoginWithTheInitialPassword()
{
    TestContext t;
    // The password has to be installed before the windows are created, as the heading is expected
    // to show the hint for it from the start.
    QVERIFY(PasswordStore::InProgramFolder(t.folder())
                .InstallIfMissing(QString::fromUtf8(velmora::config::kInitialPassword)));
    CreateStartupWindows(t.ctx);
    QStringList order;
    for (QWidget* window : t.windows.windows())
        order << QString::fromLatin1(window->metaObject()->className());
    // Pins the order of the first six windows; others may follow them.
    QCOMPARE(order.mid(0, 6),
             (QStringList{"TfrmPassword", "TfrmAvvio", "TfrmCambiaPassword", "TfrmGuida", "TfrmInfo", "TfrmSplash"}));
    auto* login = qobject_cast<TfrmPassword*>(FirstWindow(t.ctx));
    QVERIFY(login);
    t.windows.showMainLevel(login);
    auto* box = login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    auto* launcher = t.windows.find<TfrmAvvio>();
    auto* change = t.windows.find<TfrmCambiaPassword>();
    auto* heading = login->findChild<ClickablePicture*>(QStringLiteral("imgPW02"));
    const QString withHint = QStringLiteral(":/access/password_intestazione_iniziale.svg");
    QCOMPARE(heading->picture(), withHint);

    // Change the initial password to a new one...
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("cmdCambiaPW")), Qt::LeftButton);
    QVERIFY(change->isVisible());
    const QString initial = QString::fromUtf8(velmora::config::kInitialPassword);
    // The first element names std::pair and so fixes the type of the list; the other two braces
    // are converted to it.
    for (auto [name, text] : {std::pair{"txtPasswordOld", initial},
                              {"txtPasswordNew", QStringLiteral("Nuova-2026")},
                              {"txtConferma", QStringLiteral("Nuova-2026")}})
        QTest::keyClicks(change->findChild<QLineEdit*>(QString::fromLatin1(name)), text);
    QTest::mouseClick(change->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(t.messages.last().text, QStringLiteral("La password è stata cambiata con successo."));
    QVERIFY(login->isVisible());
    // The heading no longer names the initial password, also when the login opens again.
    QCOMPARE(heading->picture(), QStringLiteral(":/access/password_intestazione.svg"));
    // Showing the window again must not bring the hint back, since the password in the folder is
    // no longer the initial one.
    login->hide();
    login->show();
    QCOMPARE(heading->picture(), QStringLiteral(":/access/password_intestazione.svg"));

    // ...after which the initial one is refused and the new one opens the launcher.
    QTest::keyClicks(box, initial);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(t.messages.last().text, QStringLiteral("Attenzione: password errata."));
    QVERIFY(!launcher->isVisible());
    // The box was emptied by the refusal, and a first wrong try brings no wait, so typing can go
    // on at once. Small letters also check that case does not matter for a changed password.
    QTest::keyClicks(box, QStringLiteral("nuova-2026"));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(launcher->isVisible());
    QVERIFY(!login->isVisible());
}

VELMORA_GUI_TEST_MAIN(TestTfrmPassword)
#include "test_tfrmpassword.moc"
