/*
 * Tests the password change window as a user meets it: opened from the login, filled by key
 * events, then confirmed, refused or closed. ChangeFixture sets up both windows and a password
 * file in the folder of its TestContext, and each test builds a fresh one, so a change made by one
 * test cannot reach the next. The outcome is read from three places: the recorded messages, the
 * state of the boxes and windows, and the bytes of the file. The refusal tests depend on the order
 * in which the window makes its checks.
 */
#include "access/passwordcodec.h"
#include "access/passwordstore.h"
#include "access/tfrmcambiapassword.h"
#include "access/tfrmpassword.h"
#include "support/guitest.h"
#include "support/testcontext.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kWrongOld = QStringLiteral("Attenzione: vecchia password errata.");
const QString kNotConfirmed = QStringLiteral(
    "Attenzione: la nuova password non è stata confermata correttamente. E' necessario reinserire entrambi i "
    "valori.");
const QString kTooShort =
    QStringLiteral("Attenzione: la nuova password deve avere una lunghezza minima di otto caratteri.");

// Gives an empty name when nothing has the focus, so a QTRY comparison can go on polling without
// touching a null pointer.
QString FocusedName()
{
    const QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

// The change window opened from the login, over a password file of an earlier installation
// holding "SEGRETO1".
struct ChangeFixture
{
    // Opens the change window through the login's own button, so tests start from the state a user
    // would reach. The password file has to be on disk before a test presses OK, because the old
    // password is checked against it. The box and button pointers stay in use after the window is
    // closed and shown again.
    ChangeFixture()
    {
        login = t.windows.create<TfrmPassword>(WindowRegistry::Role::MainLevel, t.ctx);
        change = t.windows.create<TfrmCambiaPassword>(WindowRegistry::Role::MainLevel, t.ctx);
        old = box("txtPasswordOld");
        fresh = box("txtPasswordNew");
        confirm = box("txtConferma");
        ok = change->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        // The comment line and the section header are there to be kept: the test of a successful
        // change looks for them afterwards. Valore holds the old password in encoded form.
        writeFile("; installazione\r\n[Accesso]\r\nValore=" + EncodePassword("SEGRETO1") + "\r\n");
        t.windows.showMainLevel(login);
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("cmdCambiaPW")), Qt::LeftButton);
    }

    QLineEdit* box(const char* name) const { return change->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QString path() const { return t.file(QString::fromLatin1(PasswordStore::kFileName)); }

    // Replaces the whole content, since WriteOnly truncates. A failing QVERIFY leaves just this
    // method and not its caller, though the running test is still marked as failed.
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns an empty array when the file cannot be opened. QVERIFY has no place here, because it
    // returns without a value.
    QByteArray readFile() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Types the texts as key events instead of setting them, so the window reacts as it does to a
    // user. Each box is cleared first, which makes a second call replace the earlier text. The
    // texts are typed unchanged, with their blanks.
    void fill(const QString& oldText, const QString& newText, const QString& confirmText)
    {
        // Spelling out the type of the first pair is enough: the other two braces are converted to
        // it.
        for (auto [target, text] : {std::pair{old, oldText}, {fresh, newText}, {confirm, confirmText}}) {
            target->clear();
            QTest::keyClicks(target, text);
        }
    }

    TestContext t;
    TfrmPassword* login = nullptr;
    TfrmCambiaPassword* change = nullptr;
    QLineEdit* old = nullptr;
    QLineEdit* fresh = nullptr;
    QLineEdit* confirm = nullptr;
    QPushButton* ok = nullptr;
};

} // namespace

class TestTfrmCambiaPassword : public QObject
{
    Q_OBJECT
private slots:
    void opensEmptyWithOkDisabled();
    void okNeedsAllThreeBoxes_data();
    void okNeedsAllThreeBoxes();
    void enterMovesAlongTheChain();
    void refusalsInTheirOrder_data();
    void refusalsInTheirOrder();
    void successfulChangeReplacesThePassword();
    void closingAlwaysBringsTheLoginBack_data();
    void closingAlwaysBringsTheLoginBack();
    void damagedFileIsReportedAndNothingChanges();
};

void TestTfrmCambiaPassword::opensEmptyWithOkDisabled()
{
    ChangeFixture f;
    QCOMPARE(f.change->windowTitle(), QStringLiteral(" Cambia password"));
    QCOMPARE(f.change->size(), QSize(416, 408));
    QVERIFY(f.change->isVisible());
    for (QLineEdit* box : {f.old, f.fresh, f.confirm}) {
        QVERIFY(box->text().isEmpty());
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        QCOMPARE(box->maxLength(), 32767); // Qt's default: no limit of our own
    }
    QVERIFY(!f.ok->isEnabled());
    // Focus may arrive only once the event loop has run, hence the polling comparison.
    QTRY_COMPARE(QApplication::focusWidget(), f.old);

    // Shown again after being left half filled: empty again.
    f.fill(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    // Leaves with Esci and returns through the login to the same window object, so the emptying
    // has to happen in the window itself and not by building a new one.
    QTest::mouseClick(f.change->findChild<QPushButton*>(QStringLiteral("cmdEsci")), Qt::LeftButton);
    QTest::mouseClick(f.login->findChild<QPushButton*>(QStringLiteral("cmdCambiaPW")), Qt::LeftButton);
    for (QLineEdit* box : {f.old, f.fresh, f.confirm})
        QVERIFY(box->text().isEmpty());
    QVERIFY(!f.ok->isEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), f.old);
}

void TestTfrmCambiaPassword::okNeedsAllThreeBoxes_data()
{
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("confirmText");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all filled") << "a"
                                << "b"
                                << "c" << true;
    QTest::newRow("old empty") << ""
                               << "b"
                               << "c" << false;
    // Blanks count as nothing typed: two spaces in the new password keep OK disabled although the
    // box holds text.
    QTest::newRow("new blank") << "a"
                               << "  "
                               << "c" << false;
    QTest::newRow("confirmation blank") << "a"
                                        << "b"
                                        << " \t" << false;
}

void TestTfrmCambiaPassword::okNeedsAllThreeBoxes()
{
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(QString, confirmText);
    QFETCH(bool, enabled);
    ChangeFixture f;
    f.fill(oldText, newText, confirmText);
    QCOMPARE(f.ok->isEnabled(), enabled);
}

// Follows Enter from box to box and on to the button. Enter in the last box does not submit: it
// moves the focus to OK when the boxes are filled, and back to the first box when they are not. A
// second Enter, on the button, makes the change.
void TestTfrmCambiaPassword::enterMovesAlongTheChain()
{
    ChangeFixture f;
    QTest::keyClicks(f.old, QStringLiteral("segreto1"));
    QTest::keyClick(f.old, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), f.fresh);
    QTest::keyClicks(f.fresh, QStringLiteral("Nuova1234"));
    QTest::keyClick(f.fresh, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), f.confirm);
    QTest::keyClick(f.confirm, Qt::Key_Return); // confirmation still blank: back to the start
    QTRY_COMPARE(QApplication::focusWidget(), f.old);

    // The previous Enter sent the focus back to the first box, so the confirmation has to be
    // focused by hand.
    f.confirm->setFocus();
    QTest::keyClicks(f.confirm, QStringLiteral("Nuova1234"));
    QTest::keyClick(f.confirm, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), f.ok);
    QVERIFY(f.t.messages.shown.isEmpty()); // the focus moved, nothing was changed yet

    QTest::keyClick(f.ok, Qt::Key_Return); // Enter on the button presses it
    QCOMPARE(f.t.messages.shown.size(), 1);
    QCOMPARE(f.t.messages.last().caption, QStringLiteral("Modifica password completata"));
}

// Fixes the order of the checks: old password, then confirmation, then length. Rows with two
// faults prove it, because just the earlier one may be reported. For example "abc" with "abd" is
// both unconfirmed and too short, and the message is about the confirmation.
void TestTfrmCambiaPassword::refusalsInTheirOrder_data()
{
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("confirmText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused"); // the box emptied first and focused
    QTest::addColumn<bool>("newBoxesEmptied");
    QTest::newRow("wrong old, bad confirmation too") << "segreto2"
                                                     << "Nuova1234"
                                                     << "Altra1234" << kWrongOld << "txtPasswordOld" << false;
    QTest::newRow("wrong old, new too short") << "x"
                                              << "corta"
                                              << "corta" << kWrongOld << "txtPasswordOld" << false;
    // The two new texts are compared with their case, although the old password is accepted in
    // either case.
    QTest::newRow("confirmation differs in case") << "segreto1"
                                                  << "Nuova1234"
                                                  << "nuova1234" << kNotConfirmed << "txtPasswordNew" << true;
    QTest::newRow("confirmation short and different") << " SEGRETO1 "
                                                      << "abc"
                                                      << "abd" << kNotConfirmed << "txtPasswordNew" << true;
    // The blanks around the new text are dropped before both checks: " Sette77 " matches
    // "Sette77", then counts as seven characters and not nine, one short of the minimum.
    QTest::newRow("seven characters") << "Segreto1"
                                      << " Sette77 "
                                      << "Sette77" << kTooShort << "txtPasswordNew" << true;
}

void TestTfrmCambiaPassword::refusalsInTheirOrder()
{
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(QString, confirmText);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    QFETCH(bool, newBoxesEmptied);
    ChangeFixture f;
    // Taken before the click, to show at the end that a refusal leaves the file the same byte for
    // byte.
    const QByteArray before = f.readFile();
    f.fill(oldText, newText, confirmText);
    QTest::mouseClick(f.ok, Qt::LeftButton);

    QCOMPARE(f.t.messages.shown.size(), 1);
    QCOMPARE(f.t.messages.last().kind, FakeMessages::Kind::Warning);
    QCOMPARE(f.t.messages.last().caption, QStringLiteral("Accesso negato"));
    QCOMPARE(f.t.messages.last().text, message);
    // A refusal empties either the old box or the two new ones, never both groups, so the user
    // retypes just the part at fault.
    QCOMPARE(f.old->text().isEmpty(), !newBoxesEmptied);
    QCOMPARE(f.fresh->text().isEmpty(), newBoxesEmptied);
    QCOMPARE(f.confirm->text().isEmpty(), newBoxesEmptied);
    // Follows from the emptying: at least one box is blank again.
    QVERIFY(!f.ok->isEnabled());
    QTRY_COMPARE(FocusedName(), focused);
    QVERIFY(f.change->isVisible());
    QCOMPARE(f.readFile(), before);
}

void TestTfrmCambiaPassword::successfulChangeReplacesThePassword()
{
    ChangeFixture f;
    // The old password is accepted with leading blanks and mixed case. The new one has exactly
    // eight characters, the shortest length allowed, and the blank after its confirmation does not
    // make it differ.
    f.fill(QStringLiteral("  sEgReTo1"), QStringLiteral("otto8car"), QStringLiteral("otto8car "));
    QTest::mouseClick(f.ok, Qt::LeftButton);
    QCOMPARE(f.t.messages.shown.size(), 1);
    QCOMPARE(f.t.messages.last().kind, FakeMessages::Kind::Information);
    QCOMPARE(f.t.messages.last().caption, QStringLiteral("Modifica password completata"));
    QCOMPARE(f.t.messages.last().text, QStringLiteral("La password è stata cambiata con successo."));
    QVERIFY(!f.change->isVisible());
    QVERIFY(f.login->isVisible());

    const QByteArray bytes = f.readFile();
    // The lines before the password entry survive the change untouched.
    QVERIFY(bytes.startsWith("; installazione\r\n[Accesso]\r\n"));
    // The old entry is removed and not rewritten: the new password is kept in another form,
    // without this key.
    QVERIFY(!bytes.contains("Valore"));
    // The password must not be readable in the file, neither as typed nor in upper case.
    QVERIFY(!bytes.contains("OTTO8CAR") && !bytes.contains("otto8car"));

    // A store of our own on the same path shows that the change reached the disk and not just the
    // window's memory.
    const PasswordStore store(f.path());
    QCOMPARE(store.Check(QStringLiteral("OTTO8car")), PasswordCheck::Accepted); // stored in upper case
    QCOMPARE(store.Check(QStringLiteral("SEGRETO1")), PasswordCheck::Refused);
}

// The column holds the object name of the button to click, except for "close", which stands for
// the close box.
void TestTfrmCambiaPassword::closingAlwaysBringsTheLoginBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esci") << "cmdEsci";
    QTest::newRow("close box") << "close";
    QTest::newRow("after a change") << "cmdOK";
}

void TestTfrmCambiaPassword::closingAlwaysBringsTheLoginBack()
{
    QFETCH(QString, how);
    ChangeFixture f;
    auto* loginBox = f.login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    // Text left in the login box must be gone when the login comes back, so that no half-typed
    // password waits there.
    loginBox->setText(QStringLiteral("rimasta"));
    if (how == QLatin1String("close")) {
        f.change->close();
    } else {
        // OK is disabled until the boxes are filled, so the cmdOK row needs this; for Esci it
        // shows that typed text does not hold the window open.
        f.fill(QStringLiteral("segreto1"), QStringLiteral("Nuova1234"), QStringLiteral("Nuova1234"));
        QTest::mouseClick(f.change->findChild<QPushButton*>(how), Qt::LeftButton);
    }
    QVERIFY(!f.change->isVisible());
    QVERIFY(f.login->isVisible());
    QVERIFY(loginBox->text().isEmpty());
    QTRY_COMPARE(QApplication::focusWidget(), loginBox);
    // Closing this window returns to the login and, unlike closing the launcher, does not ask to
    // end the program.
    QCOMPARE(f.t.terminateRequests, 0);
}

void TestTfrmCambiaPassword::damagedFileIsReportedAndNothingChanges()
{
    ChangeFixture f;
    const QByteArray damaged = "[Accesso]\r\nValore=69B5ZZ\r\n";
    // Written after the window has opened: the damage is still found, so the file is read when OK
    // is pressed and not kept from the opening.
    f.writeFile(damaged);
    f.fill(QStringLiteral("segreto1"), QStringLiteral("Nuova1234"), QStringLiteral("Nuova1234"));
    QTest::mouseClick(f.ok, Qt::LeftButton);
    QCOMPARE(f.t.messages.shown.size(), 1);
    // A damaged file is not a refusal: the message has another kind and the program name as
    // caption, even though the old password typed is the right one.
    QCOMPARE(f.t.messages.last().kind, FakeMessages::Kind::Plain);
    QCOMPARE(f.t.messages.last().caption, QStringLiteral("Velmora"));
    QCOMPARE(f.t.messages.last().text,
             QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica della password. "
                            "Si consiglia di reinstallare il software."));
    // The boxes keep their texts here, whereas a refusal empties some of them.
    QCOMPARE(f.old->text(), QStringLiteral("segreto1"));
    QCOMPARE(f.fresh->text(), QStringLiteral("Nuova1234"));
    QCOMPARE(f.confirm->text(), QStringLiteral("Nuova1234"));
    QVERIFY(f.change->isVisible());
    QCOMPARE(f.readFile(), damaged);
}

VELMORA_GUI_TEST_MAIN(TestTfrmCambiaPassword)
#include "test_tfrmcambiapassword.moc"
