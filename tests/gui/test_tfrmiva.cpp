#include "checks/opentaxcheck.h"
#include "checks/tfrmiva.h"
#include "platform/colors.h"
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
const QString kWrong = QStringLiteral("Attenzione: il numero di partita IVA digitato risulta ERRATO!\n\n"
                                      "Non è quindi possibile fornire informazioni relative all'Ufficio "
                                      "provinciale che lo ha rilasciato.");
const QString kLengthCaption = QStringLiteral("Controllo non applicabile");
const QString kLengthText = QStringLiteral("Attenzione: la partita IVA deve essere composta da 11 caratteri numerici.");

QString validText(const char* office)
{
    return QStringLiteral("Il numero di partita IVA digitato risulta VALIDO.\n\n"
                          "E' stato rilasciato dall'Ufficio provinciale del Comune di ") +
           QString::fromUtf8(office) + QLatin1Char('.');
}

QLineEdit* box(QWidget& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("txtCodice"));
}
QPushButton* button(QWidget& dialog)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("cmdPartitaIva"));
}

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
    TestContext t;
    TfrmIva dialog(t.ctx);
    QCOMPARE(dialog.size(), QSize(452, 276));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("imgTitolo"))->geometry(), QRect(16, 16, 421, 73));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblInfo"))->pos(), QPoint(16, 98));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblInfo02"))->pos(), QPoint(16, 116));
    QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("panCodFisc"))->geometry(), QRect(16, 136, 421, 60));
    QCOMPARE(box(dialog)->geometry(), QRect(14, 14, 387, 26));
    QCOMPARE(button(dialog)->geometry(), QRect(120, 212, 217, 41));
    QCOMPARE(button(dialog)->text(), QStringLiteral("Controlla"));
    QCOMPARE(button(dialog)->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!button(dialog)->isEnabled());
}

void TestTfrmIva::checkJudgesTheNumber_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closed");

    const int warning = int(Kind::Warning);
    const int plain = int(Kind::Plain);
    const QString title = QStringLiteral("Velmora");
    QTest::newRow("office 001") << "12345670017" << plain << title << validText("Torino") << true;
    QTest::newRow("office 121") << "12345671213" << plain << title << validText("Napoli 2") << true;
    QTest::newRow("office 040, accented name") << "12345670405" << plain << title << validText("Forlì") << true;
    QTest::newRow("sum multiple of 10, digit 0") << "12300000010" << plain << title << validText("Torino") << true;
    QTest::newRow("sum multiple of 10, digit 5") << "12300000015" << warning << kWrongCaption << kWrong << true;
    QTest::newRow("wrong check digit") << "12345670018" << warning << kWrongCaption << kWrong << true;
    QTest::newRow("office 000") << "12345670009" << warning << kWrongCaption << kWrong << true;
    QTest::newRow("office 103") << "12345671031" << warning << kWrongCaption << kWrong << true;
    QTest::newRow("office 999") << "12345679992" << warning << kWrongCaption << kWrong << true;
    QTest::newRow("11 characters, not all digits") << "1234567001A" << warning << kWrongCaption << kWrong << true;
    QTest::newRow("longer preset") << "123456700170" << warning << kLengthCaption << kLengthText << false;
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

    TestContext t;
    TfrmIva dialog(t.ctx);
    dialog.setCode(preset);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(box(dialog)->text(), preset.toUpper()); // letters are shown in capitals
    QVERIFY(button(dialog)->isEnabled());

    QTest::mouseClick(button(dialog), Qt::LeftButton);
    QCOMPARE(t.messages.shown.size(), 1);
    VELMORA_COMPARE_LAST_MESSAGE(t.messages, kind, caption, text);
    QCOMPARE(!dialog.isVisible(), closed);
}

void TestTfrmIva::buttonAndEnterFollowTheLength()
{
    TestContext t;
    TfrmIva dialog(t.ctx);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    box(dialog)->setFocus();

    QTest::keyClicks(box(dialog), QStringLiteral("1234567001"));
    QVERIFY(!button(dialog)->isEnabled());
    QTest::keyClick(box(dialog), Qt::Key_Return);
    QVERIFY(t.messages.shown.isEmpty());

    QTest::keyClicks(box(dialog), QStringLiteral("79"));
    QCOMPARE(box(dialog)->text(), QStringLiteral("12345670017"));
    QVERIFY(button(dialog)->isEnabled());
    QTest::keyClick(box(dialog), Qt::Key_Return);
    QCOMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().text, validText("Torino"));
    QVERIFY(!dialog.isVisible());
}

void TestTfrmIva::typingTakesDigitsOnly()
{
    TestContext t;
    TfrmIva dialog(t.ctx);
    dialog.show();
    box(dialog)->setFocus();
    QTest::keyClicks(box(dialog), QStringLiteral("12a 3-4,5"));
    QCOMPARE(box(dialog)->text(), QStringLiteral("12345"));
}

void TestTfrmIva::highlightWhileFocused()
{
    TestContext t;
    TfrmIva dialog(t.ctx);
    dialog.setCode(QStringLiteral("12345670017"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    box(dialog)->setFocus();
    QTRY_COMPARE(box(dialog)->palette().color(QPalette::Base), velmora::colors::Focused);
    button(dialog)->setFocus();
    QTRY_COMPARE(box(dialog)->palette().color(QPalette::Base), QColor(Qt::white));
}

void TestTfrmIva::registerVatButtonSetsCaptionAndInstructions()
{
    TestContext t;
    QWidget owner;
    QString caption, info, info02, preset;
    QTimer::singleShot(0, &owner, [&] {
        auto* modal = qobject_cast<TfrmIva*>(QApplication::activeModalWidget());
        if (!modal)
            return;
        caption = modal->windowTitle();
        info = modal->findChild<QLabel*>(QStringLiteral("lblInfo"))->text();
        info02 = modal->findChild<QLabel*>(QStringLiteral("lblInfo02"))->text();
        preset = box(*modal)->text();
        QTest::mouseClick(button(*modal), Qt::LeftButton);
    });
    OpenVatNumberCheck(t.ctx, QStringLiteral("  12345671213 "), &owner);

    QCOMPARE(caption, QStringLiteral(" Controllo partita IVA"));
    QCOMPARE(info, QStringLiteral("Immettere la partita IVA nella casella sottostante e premere"));
    QCOMPARE(info02, QStringLiteral("il pulsante di controllo."));
    QCOMPARE(preset, QStringLiteral("12345671213"));
    QCOMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().text, validText("Napoli 2"));
    QVERIFY(owner.findChildren<QDialog*>().isEmpty());
}

VELMORA_GUI_TEST_MAIN(TestTfrmIva)
#include "test_tfrmiva.moc"
