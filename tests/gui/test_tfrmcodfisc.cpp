/*
 * Tests the dialog that checks an Italian fiscal code, and OpenFiscalCodeCheck, which chooses
 * between it and the dialog for numeric codes. FiscalCodeDialog joins a dialog with its own test
 * context and gives access to the code box and the button. Codes arrive in two ways, preset or
 * typed, and the difference matters: typing is filtered and limited, while a preset may be longer
 * than the box allows. The button and Enter go by the number of characters, but the check itself
 * counts bytes, so an accented letter can pass the first and fail the second.
 */
#include "checks/opentaxcheck.h"
#include "checks/tfrmcodfisc.h"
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

const QString kResultCaption = QStringLiteral("Risultato controllo codice fiscale");
const QString kValid = QStringLiteral("Il codice fiscale digitato è VALIDO.");
const QString kWrong = QStringLiteral("Attenzione: il codice fiscale digitato è ERRATO.");
const QString kLengthText = QStringLiteral("Attenzione: il codice fiscale deve essere composto da 16 caratteri "
                                           "alfanumerici.\n\nAccertarsi di aver digitato i dati correttamente.");

// The dialog on a test context of its own.
struct FiscalCodeDialog : CodeCheckDialog<TfrmCodFisc>
{
    FiscalCodeDialog() : CodeCheckDialog("cmdCodFisc") {}
};

} // namespace

class TestTfrmCodFisc : public QObject
{
    Q_OBJECT
private slots:
    void formMatchesTheDesign();
    void checkJudgesTheCode_data();
    void checkJudgesTheCode();
    void buttonAndEnterFollowTheLength();
    void lengthCountsCharacters();
    void typingRefusesBlanksAndCapitalises();
    void highlightWhileFocused();
    void registerButtonChoosesTheDialog_data();
    void registerButtonChoosesTheDialog();
};

void TestTfrmCodFisc::formMatchesTheDesign()
{
    FiscalCodeDialog d;
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral(" Controllo codice fiscale"));
    QCOMPARE(d.dialog.size(), QSize(454, 260));
    QCOMPARE(d.dialog.minimumSize(), d.dialog.maximumSize());
    QCOMPARE(d.dialog.findChild<QLabel*>(QStringLiteral("lblInfo"))->text(),
             QStringLiteral("Inserire il codice fiscale e premere il pulsante di controllo."));
    QCOMPARE(d.dialog.findChild<QWidget*>(QStringLiteral("imgTitolo"))->geometry(), QRect(16, 16, 421, 73));
    QCOMPARE(d.dialog.findChild<QWidget*>(QStringLiteral("panCodFisc"))->geometry(), QRect(16, 124, 421, 60));
    QCOMPARE(d.box()->geometry(), QRect(14, 14, 387, 26));
    QCOMPARE(d.box()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QVERIFY(d.box()->font().bold());
    QCOMPARE(d.button()->geometry(), QRect(120, 200, 217, 41));
    QCOMPARE(d.button()->text(), QStringLiteral("Controlla"));
    QCOMPARE(d.button()->cursor().shape(), Qt::PointingHandCursor);
    // The box starts empty, so there is nothing to check yet.
    QVERIFY(!d.button()->isEnabled());
}

void TestTfrmCodFisc::checkJudgesTheCode_data()
{
    QTest::addColumn<QString>("preset");
    // The kind travels as an int, so the column needs no metatype declared for the enumeration.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // A verdict, good or bad, closes the dialog; a wrong length leaves it open for correction.
    QTest::addColumn<bool>("closed");

    const int warning = int(Kind::Warning);
    const int information = int(Kind::Information);
    QTest::newRow("valid") << "RSSMRA85T10A562S" << information << kResultCaption << kValid << true;
    // The same code with its seven digits written as the letters that officially replace them,
    // such as U for 8 and R for 5. The check letter is computed on the characters as written, so
    // it changes from S to L.
    QTest::newRow("valid, digits replaced by letters")
        << "RSSMRAURTMLARSNL" << information << kResultCaption << kValid << true;
    QTest::newRow("lower case judged as upper case")
        << "rssmra85t10a562s" << information << kResultCaption << kValid << true;
    // Differs from the valid code in the last letter alone, where T stands in place of S.
    QTest::newRow("wrong check letter") << "RSSMRA85T10A562T" << warning << kResultCaption << kWrong << true;
    // Still 16 characters, so it passes the length test and is judged wrong instead of badly long.
    QTest::newRow("punctuation") << "RSSMRA85-10A562S" << warning << kResultCaption << kWrong << true;
    // 16 characters, but À takes two bytes in UTF-8, and the check counts bytes.
    QTest::newRow("accented letter: 17 bytes")
        << "RSSMRÀ85T10A562S" << warning << "Dati inesatti" << kLengthText << false;
    // 18 characters: the limit on typing must not shorten a preset, or its first 16 characters
    // would be judged valid.
    QTest::newRow("longer preset kept whole")
        << "RSSMRA85T10A562SXY" << warning << "Dati inesatti" << kLengthText << false;
}

void TestTfrmCodFisc::checkJudgesTheCode()
{
    QFETCH(QString, preset);
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(bool, closed);

    FiscalCodeDialog d;
    d.checkPresetCode(preset);
    // A failed check inside the helper returns from the helper alone, so stop here before
    // comparing a message that may not exist.
    if (QTest::currentTestFailed())
        return;
    VELMORA_COMPARE_LAST_MESSAGE(d.t.messages, kind, caption, text);
    QCOMPARE(!d.dialog.isVisible(), closed);
    // After a wrong length the focus goes back to the box, ready for the correction.
    if (!closed)
        QTRY_VERIFY(d.box()->hasFocus());
}

void TestTfrmCodFisc::buttonAndEnterFollowTheLength()
{
    FiscalCodeDialog d;
    QVERIFY(d.showWithFocusInTheBox());

    // 15 characters, one too few: the button stays disabled and Enter does nothing.
    QTest::keyClicks(d.box(), QStringLiteral("RSSMRA85T10A562"));
    QVERIFY(!d.button()->isEnabled());
    QTest::keyClick(d.box(), Qt::Key_Return);
    QVERIFY(d.t.messages.shown.isEmpty());
    QVERIFY(d.dialog.isVisible());

    // The sixteenth character enables the button. The key is sent without Shift and still ends up
    // as a capital S.
    QTest::keyClick(d.box(), Qt::Key_S);
    QVERIFY(d.button()->isEnabled());
    QTest::keyClick(d.box(), Qt::Key_X); // the box is full
    QCOMPARE(d.box()->text(), QStringLiteral("RSSMRA85T10A562S"));
    // Key_Enter is the keypad key and Key_Return the main one; the dialog answers to both.
    QTest::keyClick(d.box(), Qt::Key_Enter);
    QCOMPARE(d.t.messages.shown.size(), 1);
    QCOMPARE(d.t.messages.last().text, kValid);
    QVERIFY(!d.dialog.isVisible());
}

void TestTfrmCodFisc::lengthCountsCharacters()
{
    // An accented letter is one character (and two bytes): the button and Enter wait for 16
    // characters, and the check then finds the code too long.
    FiscalCodeDialog d;
    QVERIFY(d.showWithFocusInTheBox());
    // 15 characters but 16 bytes: a button that went by bytes would be enabled already.
    QTest::keyClicks(d.box(), QStringLiteral("RSSMRÀ85T10A562"));
    QTest::keyClick(d.box(), Qt::Key_Return);
    QVERIFY(!d.button()->isEnabled());
    QVERIFY(d.t.messages.shown.isEmpty());

    // Now 16 characters and 17 bytes, so the button is enabled and the check still complains about
    // the length.
    QTest::keyClick(d.box(), Qt::Key_S);
    QVERIFY(d.button()->isEnabled());
    QTest::keyClick(d.box(), Qt::Key_Return);
    QCOMPARE(d.t.messages.shown.size(), 1);
    VELMORA_COMPARE_LAST_MESSAGE(d.t.messages, int(Kind::Warning), QStringLiteral("Dati inesatti"), kLengthText);
    QVERIFY(d.dialog.isVisible());
}

void TestTfrmCodFisc::typingRefusesBlanksAndCapitalises()
{
    FiscalCodeDialog d;
    QVERIFY(d.showWithFocusInTheBox());
    // Blanks are dropped wherever they are typed, at the start or between the groups, and the
    // letters turn into capitals.
    QTest::keyClicks(d.box(), QStringLiteral(" rss mra 85"));
    QCOMPARE(d.box()->text(), QStringLiteral("RSSMRA85"));
}

void TestTfrmCodFisc::highlightWhileFocused()
{
    FiscalCodeDialog d;
    QVERIFY(d.showWithFocusInTheBox());
    QTRY_COMPARE(d.box()->palette().color(QPalette::Base), velmora::colors::Focused);
    // The box is empty and the button therefore disabled; a disabled widget takes no focus, so it
    // is enabled by force to draw the focus away from the box.
    d.button()->setEnabled(true);
    d.button()->setFocus();
    QTRY_COMPARE(d.box()->palette().color(QPalette::Base), QColor(Qt::white));
}

// The choice depends on the supplier code without its outer blanks: digits alone lead to TfrmIva,
// and anything else, an empty code included, to TfrmCodFisc. The trimmed code becomes the preset,
// and the button is enabled only when its length suits the dialog.
void TestTfrmCodFisc::registerButtonChoosesTheDialog_data()
{
    QTest::addColumn<QString>("supplierCode");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<bool>("enabled");

    const QString fiscal = QStringLiteral(" Controllo codice fiscale");
    const QString numeric = QStringLiteral(" Controllo codice fiscale numerico / partita IVA");
    QTest::newRow("personal code, blanks around") << "  RSSMRA85T10A562S "
                                                  << "TfrmCodFisc" << fiscal << "RSSMRA85T10A562S" << true;
    QTest::newRow("empty") << "   "
                           << "TfrmCodFisc" << fiscal << "" << false;
    // One letter among the digits is enough for the fiscal code dialog, where 11 characters are
    // too few for the button.
    QTest::newRow("digits with a letter") << "1234567001A"
                                          << "TfrmCodFisc" << fiscal << "1234567001A" << false;
    QTest::newRow("numeric code") << " 12345670017 "
                                  << "TfrmIva" << numeric << "12345670017" << true;
    // The length plays no part in the choice: three digits still open the numeric dialog, with its
    // button disabled.
    QTest::newRow("short numeric code") << "123"
                                        << "TfrmIva" << numeric << "123" << false;
}

void TestTfrmCodFisc::registerButtonChoosesTheDialog()
{
    QFETCH(QString, supplierCode);
    QFETCH(QString, dialogClass);
    QFETCH(QString, caption);
    QFETCH(QString, preset);
    QFETCH(bool, enabled);

    TestContext t;
    QWidget owner;
    QString seenClass, seenCaption, seenPreset, seenInfo, seenInfo02;
    bool seenEnabled = false;
    // Queued before the blocking call, it runs inside the dialog's event loop and copies what is
    // to be compared, since the dialog no longer exists once the call returns.
    QTimer::singleShot(0, &owner, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // The class name comes from the meta-object, so it names the dialog really created
        // although the pointer is a plain QWidget.
        seenClass = QString::fromLatin1(modal->metaObject()->className());
        seenCaption = modal->windowTitle();
        seenPreset = modal->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->text();
        // Looked up by type and not by name, so the same line serves both dialogs.
        seenEnabled = modal->findChild<QPushButton*>()->isEnabled();
        // Not found in a dialog without a second line of instructions, in which case both texts
        // stay empty.
        if (auto* info = modal->findChild<QLabel*>(QStringLiteral("lblInfo02"))) {
            seenInfo = modal->findChild<QLabel*>(QStringLiteral("lblInfo"))->text();
            seenInfo02 = info->text();
        }
        // Ends the modal loop; otherwise the call below would not return.
        modal->close();
    });
    OpenFiscalCodeCheck(t.ctx, supplierCode, &owner);

    // Had no dialog appeared, the class name would still be empty and the test would fail here.
    QCOMPARE(seenClass, dialogClass);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenPreset, preset);
    QCOMPARE(seenEnabled, enabled);
    if (dialogClass == QLatin1String("TfrmIva")) {
        QCOMPARE(seenInfo, QStringLiteral("Immettere il codice fiscale numerico o la partita IVA nella casella"));
        QCOMPARE(seenInfo02, QStringLiteral("sottostante e premere il pulsante di controllo."));
    }
    QVERIFY(t.messages.shown.isEmpty());
    QVERIFY(owner.findChildren<QDialog*>().isEmpty()); // destroyed on return
}

VELMORA_GUI_TEST_MAIN(TestTfrmCodFisc)
#include "test_tfrmcodfisc.moc"
