/*
 * Exercises the dialog that checks an Italian VAT number: its layout, its verdicts, its typing
 * rules and the function that opens it. The verdict tests preset a code, run the check and read
 * the message recorded by the context's fake messages. A wrong length gets its own warning and
 * leaves the dialog open. Otherwise the check digit and the office number decide between VALIDO
 * and ERRATO, and the dialog closes either way.
 */
#include "checks/opentaxcheck.h"
#include "checks/tfrmiva.h"
#include "platform/colors.h"
#include "support/codecheckdialog.h"
#include "support/guitest.h"
#include "support/messagecheck.h"
#include "support/testcontext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using Kind = FakeMessages::Kind;

namespace {

const QString kWrongCaption = QStringLiteral("Risultato controllo partita IVA");
// The same text answers a wrong check digit, an unknown office and a letter among the 11
// characters, so the message alone does not tell which rule refused a number.
const QString kWrong = QStringLiteral("Attenzione: il numero di partita IVA digitato risulta ERRATO!\n\n"
                                      "Non è quindi possibile fornire informazioni relative all'Ufficio "
                                      "provinciale che lo ha rilasciato.");
const QString kLengthCaption = QStringLiteral("Controllo non applicabile");
const QString kLengthText = QStringLiteral("Attenzione: la partita IVA deve essere composta da 11 caratteri numerici.");

// The office name is decoded as UTF-8 because it can hold accents, as in "Forlì"; read as Latin-1,
// the two bytes of the last letter would become two characters.
QString validText(const char* office)
{
    return QStringLiteral("Il numero di partita IVA digitato risulta VALIDO.\n\n"
                          "E' stato rilasciato dall'Ufficio provinciale del Comune di ") +
           QString::fromUtf8(office) + QLatin1Char('.');
}

// The dialog on a test context of its own.
struct VatNumberDialog : CodeCheckDialog<TfrmIva>
{
    // This is the object name of the check button, the same one the last test looks up and clicks.
    VatNumberDialog() : CodeCheckDialog("cmdPartitaIva") {}
};

} // namespace

class TestTfrmIva : public QObject
{
    Q_OBJECT
private slots:
    void formMatchesTheDesign();
    void checkJudgesTheNumber_data();
    void checkJudgesTheNumber();
    void buttonAndEnterFollowTheLength();
    void typingTakesDigitsOnly();
    void highlightWhileFocused();
    void registerVatButtonSetsCaptionAndInstructions();
};

void TestTfrmIva::formMatchesTheDesign()
{
    VatNumberDialog d;
    QCOMPARE(d.dialog.size(), QSize(452, 276));
    // Equal minimum and maximum sizes mean the user cannot resize the window, so the fixed
    // positions checked below stay valid.
    QCOMPARE(d.dialog.minimumSize(), d.dialog.maximumSize());
    QCOMPARE(d.dialog.findChild<QWidget*>(QStringLiteral("imgTitolo"))->geometry(), QRect(16, 16, 421, 73));
    QCOMPARE(d.dialog.findChild<QLabel*>(QStringLiteral("lblInfo"))->pos(), QPoint(16, 98));
    QCOMPARE(d.dialog.findChild<QLabel*>(QStringLiteral("lblInfo02"))->pos(), QPoint(16, 116));
    QCOMPARE(d.dialog.findChild<QWidget*>(QStringLiteral("panCodFisc"))->geometry(), QRect(16, 136, 421, 60));
    QCOMPARE(d.box()->geometry(), QRect(14, 14, 387, 26));
    QCOMPARE(d.button()->geometry(), QRect(120, 212, 217, 41));
    QCOMPARE(d.button()->text(), QStringLiteral("Controlla"));
    QCOMPARE(d.button()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!d.button()->isEnabled());
}

void TestTfrmIva::checkJudgesTheNumber_data()
{
    QTest::addColumn<QString>("preset");
    // The kind is stored as an int, so the rows cast the enum and checkJudgesTheNumber must fetch
    // an int too: QFETCH stops on a type that differs from the column's.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closed");

    const int warning = int(Kind::Warning);
    const int plain = int(Kind::Plain);
    const QString title = QStringLiteral("Velmora");
    // Digits 8 to 10 are the office, the last is the check digit. Digits in odd places add up to
    // 1+3+5+7+0 = 16; those in even places are doubled, less 9 when above 9: 4+8+3+0+2 = 17. The
    // sum 33 needs 7 more to reach 40, hence the final 7.
    QTest::newRow("office 001") << "12345670017" << plain << title << validText("Torino") << true;
    QTest::newRow("office 121") << "12345671213" << plain << title << validText("Napoli 2") << true;
    QTest::newRow("office 040, accented name") << "12345670405" << plain << title << validText("Forlì") << true;
    // Here the sum is 4 + 6 = 10, already a multiple of 10, so the check digit must be 0 and not
    // 10. The next row has the same sum with a wrong digit.
    QTest::newRow("sum multiple of 10, digit 0") << "12300000010" << plain << title << validText("Torino") << true;
    QTest::newRow("sum multiple of 10, digit 5") << "12300000015" << warning << kWrongCaption << kWrong << true;
    QTest::newRow("wrong check digit") << "12345670018" << warning << kWrongCaption << kWrong << true;
    // The check digits of this row and the next two are right: sums 31, 39 and 58 give 9, 1 and 2.
    // The office number alone makes them fail.
    QTest::newRow("office 000") << "12345670009" << warning << kWrongCaption << kWrong << true;
    QTest::newRow("office 103") << "12345671031" << warning << kWrongCaption << kWrong << true;
    QTest::newRow("office 999") << "12345679992" << warning << kWrongCaption << kWrong << true;
    // Eleven characters pass the length test, so the letter leads to the ERRATO verdict and not to
    // the length warning.
    QTest::newRow("11 characters, not all digits") << "1234567001A" << warning << kWrongCaption << kWrong << true;
    // Typing stops at 11 digits, as buttonAndEnterFollowTheLength shows, but a preset can be
    // longer and must reach the check uncut.
    QTest::newRow("longer preset") << "123456700170" << warning << kLengthCaption << kLengthText << false;
    // The accented letter takes two bytes in UTF-8, so the code counts as 10 + 2 = 12 and gets the
    // length warning despite its 11 characters.
    QTest::newRow("accented: 11 characters, 12 bytes")
        << "1234567001è" << warning << kLengthCaption << kLengthText << false;
}

void TestTfrmIva::checkJudgesTheNumber()
{
    QFETCH(QString, preset);
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(bool, closed);

    VatNumberDialog d;
    d.checkPresetCode(preset);
    // A failed check inside the helper returns from the helper alone; without this test the lines
    // below would go on and judge a message that may not exist.
    if (QTest::currentTestFailed())
        return;
    VELMORA_COMPARE_LAST_MESSAGE(d.t.messages, kind, caption, text);
    QCOMPARE(!d.dialog.isVisible(), closed);
}

void TestTfrmIva::buttonAndEnterFollowTheLength()
{
    VatNumberDialog d;
    QVERIFY(d.showWithFocusInTheBox());

    QTest::keyClicks(d.box(), QStringLiteral("1234567001"));
    QVERIFY(!d.button()->isEnabled());
    QTest::keyClick(d.box(), Qt::Key_Return);
    QVERIFY(d.t.messages.shown.isEmpty());

    // The 7 completes the number and the 9 is dropped, since the box is full at 11 digits.
    QTest::keyClicks(d.box(), QStringLiteral("79"));
    QCOMPARE(d.box()->text(), QStringLiteral("12345670017"));
    QVERIFY(d.button()->isEnabled());
    QTest::keyClick(d.box(), Qt::Key_Return);
    QCOMPARE(d.t.messages.shown.size(), 1);
    QCOMPARE(d.t.messages.last().text, validText("Torino"));
    QVERIFY(!d.dialog.isVisible());
}

void TestTfrmIva::typingTakesDigitsOnly()
{
    VatNumberDialog d;
    QVERIFY(d.showWithFocusInTheBox());
    // The letter, space, hyphen and comma are skipped one by one, and the digits around them still
    // go in.
    QTest::keyClicks(d.box(), QStringLiteral("12a 3-4,5"));
    QCOMPARE(d.box()->text(), QStringLiteral("12345"));
}

void TestTfrmIva::highlightWhileFocused()
{
    VatNumberDialog d;
    // A full code enables the button, which has to take the focus below; a disabled widget cannot.
    d.dialog.setCode(QStringLiteral("12345670017"));
    QVERIFY(d.showWithFocusInTheBox());
    QTRY_COMPARE(d.box()->palette().color(QPalette::Base), velmora::colors::Focused);
    d.button()->setFocus();
    QTRY_COMPARE(d.box()->palette().color(QPalette::Base), QColor(Qt::white));
}

void TestTfrmIva::registerVatButtonSetsCaptionAndInstructions()
{
    TestContext t;
    QWidget owner;
    QString caption, info, info02, preset;
    // The opening call blocks while the dialog is up, so this is queued beforehand and runs inside
    // its event loop. It copies the texts out because the dialog is gone afterwards, and its click
    // ends the check and closes the dialog.
    QTimer::singleShot(0, &owner, [&] {
        auto* modal = qobject_cast<TfrmIva*>(QApplication::activeModalWidget());
        if (!modal)
            return;
        caption = modal->windowTitle();
        info = modal->findChild<QLabel*>(QStringLiteral("lblInfo"))->text();
        info02 = modal->findChild<QLabel*>(QStringLiteral("lblInfo02"))->text();
        preset = modal->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->text();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdPartitaIva")), Qt::LeftButton);
    });
    // The spaces around the number must be gone by the time it reaches the box; left in, they
    // would make it 14 characters long.
    OpenVatNumberCheck(t.ctx, QStringLiteral("  12345671213 "), &owner);

    QCOMPARE(caption, QStringLiteral(" Controllo partita IVA"));
    QCOMPARE(info, QStringLiteral("Immettere la partita IVA nella casella sottostante e premere"));
    QCOMPARE(info02, QStringLiteral("il pulsante di controllo."));
    QCOMPARE(preset, QStringLiteral("12345671213"));
    QCOMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().text, validText("Napoli 2"));
    // The dialog must be destroyed on return, not just hidden, or the owner would gather one more
    // child at each check.
    QVERIFY(owner.findChildren<QDialog*>().isEmpty());
}

VELMORA_GUI_TEST_MAIN(TestTfrmIva)
#include "test_tfrmiva.moc"
