/*
 * Drives the stock-change dialogs with simulated keys and clicks and checks their wording, their
 * arithmetic and what ends up in the register's stock box. Apart from the wording test, which
 * builds the dialogs directly, the tests go through runFromRegister: it opens the dialog through
 * ApriAggiornamentoGiacenza, runs the test's steps while the dialog is modal, and returns the
 * box's text once it is gone. What must be known about the open dialog is copied into local
 * variables during the steps and mostly compared afterwards. Each test makes its own TestContext,
 * so messages from one row never reach the next.
 */
#include "platform/colors.h"
#include "register/tfrmgiacenza.h"
#include "support/guitest.h"
#include "support/messagecheck.h"
#include "support/testcontext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

using Operazione = TfrmGiacenza::Operazione;

namespace {

// The search covers nested children and gives null when no QLineEdit has that object name, so the
// names used in the tests must match those set by the dialog.
QLineEdit* edit(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
}
QPushButton* button(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Opens the dialog as the register does, runs steps inside it and returns what the register's
// stock box holds afterwards.
QString runFromRegister(TestContext& t, Operazione operazione, const QString& registerStock,
                        const std::function<void(QWidget*)>& steps)
{
    // The owner is never shown. It is the parent of the register box and of the dialog, and the
    // context object of the timer below.
    QWidget owner;
    QLineEdit registerBox(&owner);
    registerBox.setText(registerStock);
    bool ran = false;
    // The timer must be queued before the dialog is opened, because the opening call returns only
    // when the dialog has closed. The steps therefore run inside the dialog's own event loop.
    QTimer::singleShot(0, &owner, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ran = true;
            modal->activateWindow();
            // The steps read QApplication::focusWidget(), which is meaningful only while the
            // window is active, so they wait for activation.
            if (QTest::qWaitForWindowActive(modal))
                steps(modal);
            // A dialog still open here would keep its event loop running and the test would hang.
            // This also covers a QCOMPARE or QVERIFY that fails inside the steps, since it returns
            // only from the lambda and may skip the closing click.
            if (modal->isVisible())
                modal->close();
        }
    });
    ApriAggiornamentoGiacenza(t.ctx, operazione, &registerBox, &owner);
    if (!ran)
        return QStringLiteral("<dialog not shown>");
    // The dialog has to be destroyed by the time the opening call returns. The marker text can't
    // equal a number, so a comparison with an expected stock fails and shows the reason.
    if (!owner.findChildren<QDialog*>().isEmpty())
        return QStringLiteral("<dialog not destroyed>");
    return registerBox.text();
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it fills the rows for the slot with the same name, which then runs once per row.
class TestTfrmGiacenza : public QObject
{
    Q_OBJECT
private slots:
    void wordingOfEachOperation_data();
    void wordingOfEachOperation();
    void applyWritesTheResultIntoTheRegister_data();
    void applyWritesTheResultIntoTheRegister();
    void cancelAndCloseBoxChangeNothing_data();
    void cancelAndCloseBoxChangeNothing();
    void aReasonAgainstTheChangeIsRefused_data();
    void aReasonAgainstTheChangeIsRefused();
    void enterWalksToTheButtons();
    void emptyBoxesAndBadTextFallBackToZero();
};

void TestTfrmGiacenza::wordingOfEachOperation_data()
{
    // The operation travels as an int and is cast back with Operazione(operazione) in the test.
    // The same is done in the other tables.
    QTest::addColumn<int>("operazione");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("quantityLabel");
    QTest::addColumn<QColor>("quantityColour");
    QTest::newRow("increase") << int(Operazione::Carico) << "TfrmGiacenzaCarico"
                              << "Indica la quantità da aggiungere e premi"
                              << "Quantità da aggiungere:" << QColor(0, 128, 0);
    QTest::newRow("decrease") << int(Operazione::Scarico) << "TfrmGiacenzaScarico"
                              << "Indica la quantità da sottrarre e premi"
                              << "Quantità da sottrarre:" << QColor(128, 0, 0);
}

// Builds the class that belongs to the operation and checks it unopened first. It is shown only
// for the typing part, which needs an active window.
void TestTfrmGiacenza::wordingOfEachOperation()
{
    QFETCH(int, operazione);
    QFETCH(QString, className);
    QFETCH(QString, instruction);
    QFETCH(QString, quantityLabel);
    QFETCH(QColor, quantityColour);

    TestContext t;
    std::unique_ptr<TfrmGiacenza> dialog;
    if (Operazione(operazione) == Operazione::Carico)
        dialog = std::make_unique<TfrmGiacenzaCarico>(t.ctx);
    else
        dialog = std::make_unique<TfrmGiacenzaScarico>(t.ctx);
    QCOMPARE(dialog->objectName(), className);
    // metaObject() gives the most derived class that has its own Q_OBJECT, so a subclass without
    // the macro would report its base's name here.
    QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), className);
    QCOMPARE(dialog->windowTitle(), QStringLiteral(" Aggiornamento giacenza"));
    QCOMPARE(dialog->size(), QSize(468, 444));
    // Equal minimum and maximum sizes mean that the user can't resize the window.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->palette().color(QPalette::Window), QColor(212, 212, 212));

    QStringList texts;
    // The five texts are gathered in this order to be compared as one list. Only the first and the
    // last depend on the operation.
    for (const char* name : {"lblIstruzioni01", "lblIstruzioni02", "lblIstruzioni03", "lblGiacenza", "lblQuant"})
        texts << dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
    QCOMPARE(texts, QStringList({instruction, QStringLiteral("Applica e chiudi, dopodiché aggiorna la"),
                                 QStringLiteral("scheda dell'articolo premendo Salva."),
                                 QStringLiteral("Giacenza attuale:"), quantityLabel}));
    QCOMPARE(button(dialog.get(), "btnCalcola")->text(), QStringLiteral("Calcola totale  >>"));
    QCOMPARE(button(dialog.get(), "btnApplica")->text(), QStringLiteral("Applica e chiudi"));
    QCOMPARE(button(dialog.get(), "btnAnnulla")->text(), QStringLiteral("Annulla"));
    QVERIFY(button(dialog.get(), "btnAnnulla")->x() < button(dialog.get(), "btnApplica")->x());

    QCOMPARE(edit(dialog.get(), "txtQuant")->palette().color(QPalette::Text), quantityColour);
    for (const char* name : {"txtGiacenza", "txtQuant", "txtTotale"}) {
        QLineEdit* box = edit(dialog.get(), name);
        // The alignment may also carry a vertical flag, so the right-hand flag is tested with a
        // mask and not by equality.
        QVERIFY(box->alignment() & Qt::AlignRight);
        QVERIFY(box->font().bold());
    }
    // At most 10 digits can be typed into the two boxes.
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    for (const char* name : {"txtGiacenza", "txtQuant"}) {
        QLineEdit* box = edit(dialog.get(), name);
        // Clearing first lets the typing limit count from an empty box, whatever the dialog had
        // filled in.
        box->clear();
        box->setFocus();
        // Twelve digits are typed and the last two, 1 and 2, are dropped.
        QTest::keyClicks(box, QStringLiteral("123456789012"));
        QCOMPARE(box->text(), QStringLiteral("1234567890"));
    }
    QVERIFY(edit(dialog.get(), "txtTotale")->isReadOnly());
    QCOMPARE(edit(dialog.get(), "txtTotale")->palette().color(QPalette::Base), velmora::colors::InfoBk);
}

void TestTfrmGiacenza::applyWritesTheResultIntoTheRegister_data()
{
    QTest::addColumn<int>("operazione");
    QTest::addColumn<QString>("registerStock");
    QTest::addColumn<QString>("editedStock"); // empty: left as filled in
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("calculateFirst");
    QTest::addColumn<QString>("result");

    // The values must be streamed in the order and with the types of the addColumn calls above, so
    // a new column has to be added in both places and in the test's QFETCH lines.
    const auto row = [](const char* name, Operazione operazione, const char* registerStock, const char* editedStock,
                        const char* quantity, bool calculateFirst, const char* result) {
        QTest::newRow(name) << int(operazione) << QString::fromUtf8(registerStock) << QString::fromUtf8(editedStock)
                            << QString::fromUtf8(quantity) << calculateFirst << QString::fromUtf8(result);
    };
    const Operazione carico = Operazione::Carico, scarico = Operazione::Scarico;
    row("10 + 5", carico, "10", "", "5", true, "15");
    row("3 - 5 goes negative", scarico, "3", "", "5", true, "-2");
    row("without Calcola first", carico, "10", "", "5", false, "15");
    // An empty quantity counts as zero, so 10 + 0 leaves 10 and no message is expected.
    row("empty quantity", carico, "10", "", "", false, "10");
    row("blanks around the register stock", scarico, "  8 ", "", "2", false, "6");
    row("negative register stock", scarico, "-3", "", "2", false, "-5");
    // The edited box is the base of the sum, not the register's stock: 20 + 5 = 25, where the
    // register's 10 would give 15.
    row("edited stock", carico, "10", "20", "5", false, "25");
    // Both numbers and their sum, 19999999998, are beyond the 32-bit range, so this row fails if
    // the calculation is done in a 32-bit int.
    row("two 10-digit numbers", carico, "9999999999", "", "9999999999", true, "19999999998");
    // The ten-digit limit holds for typing only. A stock handed over by the register keeps its
    // eleven digits: 19999999998 + 2 = 20000000000, whereas a stock cut to ten digits would give
    // 2000000001.
    row("11-digit register stock taken whole", carico, "19999999998", "", "2", true, "20000000000");
}

void TestTfrmGiacenza::applyWritesTheResultIntoTheRegister()
{
    QFETCH(int, operazione);
    QFETCH(QString, registerStock);
    QFETCH(QString, editedStock);
    QFETCH(QString, quantity);
    QFETCH(bool, calculateFirst);
    QFETCH(QString, result);

    TestContext t;
    bool focusOnQuantity = false;
    const QString after = runFromRegister(t, Operazione(operazione), registerStock, [&](QWidget* dialog) {
        // This must be read before anything else moves the focus: the dialog is expected to open
        // with the cursor in the quantity box.
        focusOnQuantity = QApplication::focusWidget() == edit(dialog, "txtQuant");
        if (!editedStock.isEmpty()) {
            edit(dialog, "txtGiacenza")->setFocus();
            // Selecting the text makes the typed digits replace the stock filled in. Without it
            // they would join the digits already there.
            edit(dialog, "txtGiacenza")->selectAll();
            QTest::keyClicks(edit(dialog, "txtGiacenza"), editedStock);
            edit(dialog, "txtQuant")->setFocus();
        }
        QTest::keyClicks(edit(dialog, "txtQuant"), quantity);
        // Rows with calculateFirst also check the total on screen. The others go straight to
        // "Applica e chiudi", which must work out the same result by itself.
        if (calculateFirst) {
            QTest::mouseClick(button(dialog, "btnCalcola"), Qt::LeftButton);
            QCOMPARE(edit(dialog, "txtTotale")->text(), result);
        }
        QTest::mouseClick(button(dialog, "btnApplica"), Qt::LeftButton);
    });
    QVERIFY(focusOnQuantity);
    QCOMPARE(after, result);
    // A change with no objection is applied silently: neither a warning nor a confirmation is
    // expected.
    QVERIFY(t.messages.shown.isEmpty());
}

void TestTfrmGiacenza::cancelAndCloseBoxChangeNothing_data()
{
    QTest::addColumn<int>("operazione");
    QTest::addColumn<QString>("registerStock");
    QTest::addColumn<QString>("quantity"); // typed and calculated; empty: nothing typed
    QTest::addColumn<bool>("byButton");    // "Annulla", otherwise the window's close box
    QTest::addColumn<QString>("shownStock");
    QTest::addColumn<QString>("shownTotal");
    QTest::addColumn<QString>("result");
    const auto row = [](const char* name, Operazione operazione, const char* registerStock, const char* quantity,
                        bool byButton, const char* shownStock, const char* shownTotal, const char* result) {
        QTest::newRow(name) << int(operazione) << QString::fromUtf8(registerStock) << QString::fromUtf8(quantity)
                            << byButton << QString::fromUtf8(shownStock) << QString::fromUtf8(shownTotal)
                            << QString::fromUtf8(result);
    };
    // The dialog shows 10 + 5 = 15 as the total, yet the register keeps 10 because nothing was
    // applied.
    row("Annulla after Calcola", Operazione::Carico, "10", "5", true, "10", "15", "10");
    row("close box after Calcola", Operazione::Carico, "10", "5", false, "10", "15", "10");
    // An empty register stock is made "0" before the dialog opens, and stays so.
    row("empty register stock", Operazione::Scarico, "  ", "", false, "0", "", "0");
}

// Leaves the dialog by either way out after an optional calculation, and checks both what the
// dialog showed and what the register holds.
void TestTfrmGiacenza::cancelAndCloseBoxChangeNothing()
{
    QFETCH(int, operazione);
    QFETCH(QString, registerStock);
    QFETCH(QString, quantity);
    QFETCH(bool, byButton);
    QFETCH(QString, shownStock);
    QFETCH(QString, shownTotal);
    QFETCH(QString, result);

    TestContext t;
    // These are filled while the dialog exists, as its boxes are gone once runFromRegister
    // returns. With no quantity typed, total stays a null string, which QCOMPARE takes as equal to
    // the empty text in the row.
    QString stock, total;
    const QString after = runFromRegister(t, Operazione(operazione), registerStock, [&](QWidget* dialog) {
        stock = edit(dialog, "txtGiacenza")->text();
        if (!quantity.isEmpty()) {
            QTest::keyClicks(edit(dialog, "txtQuant"), quantity);
            QTest::mouseClick(button(dialog, "btnCalcola"), Qt::LeftButton);
            total = edit(dialog, "txtTotale")->text();
        }
        if (byButton)
            QTest::mouseClick(button(dialog, "btnAnnulla"), Qt::LeftButton);
        else
            dialog->close();
    });
    QCOMPARE(stock, shownStock);
    QCOMPARE(total, shownTotal);
    QCOMPARE(after, result);
}

// Each row is run with a register stock of 10 and a typed quantity of 3, so the change is +3 or -3
// unless the stock is edited. The refusal quotes the signed change.
void TestTfrmGiacenza::aReasonAgainstTheChangeIsRefused_data()
{
    QTest::addColumn<int>("operazione");
    QTest::addColumn<QString>("editedStock"); // empty: the register's 10 as filled in
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("refusal"); // empty: applied
    const auto row = [](const char* name, Operazione operazione, const char* editedStock, const QString& reason,
                        const char* refusal) {
        QTest::newRow(name) << int(operazione) << QString::fromUtf8(editedStock) << reason
                            << QString::fromUtf8(refusal);
    };
    const Operazione carico = Operazione::Carico, scarico = Operazione::Scarico;
    row("sale that adds", carico, "", ReasonSale,
        "la causale \"Scarico per vendita\" vale soltanto per una diminuzione della giacenza, non per +3");
    row("load that takes away", scarico, "", ReasonSupplierLoad,
        "la causale \"Carico da fornitore\" vale soltanto per un aumento della giacenza, non per -3");
    row("initial stock that takes away", scarico, "", ReasonInitialStock,
        "la causale \"Giacenza iniziale\" vale soltanto per un aumento della giacenza, non per -3");
    // The stock edited down in the increase dialog: a correction (-5 from the register's 10), applied
    // without the reason.
    row("load below an edited stock", carico, "2", ReasonSupplierLoad, "");
    // The remaining rows are accepted. The inventory adjustment is tried in both directions, 10 +
    // 3 and 10 - 3, since it fits an increase as well as a decrease.
    row("return that adds", carico, "", ReasonReturn, "");
    row("correction that adds", carico, "", ReasonInventoryAdjustment, "");
    row("correction that takes away", scarico, "", ReasonInventoryAdjustment, "");
    row("other that takes away", scarico, "", ReasonOther, "");
}

// A reason that says the opposite of the change keeps the dialog open and the register as it was.
void TestTfrmGiacenza::aReasonAgainstTheChangeIsRefused()
{
    QFETCH(int, operazione);
    QFETCH(QString, editedStock);
    QFETCH(QString, reason);
    QFETCH(QString, refusal);
    TestContext t;
    bool openAfterApply = false;
    const QString after = runFromRegister(t, Operazione(operazione), QStringLiteral("10"), [&](QWidget* dialog) {
        if (!editedStock.isEmpty())
            edit(dialog, "txtGiacenza")->setText(editedStock);
        QTest::keyClicks(edit(dialog, "txtQuant"), QStringLiteral("3"));
        // On a combo box that isn't editable, setCurrentText selects the item with that text and
        // changes nothing if there is none, so the reason must be in the dialog's list.
        dialog->findChild<QComboBox*>(QStringLiteral("cmbCausale"))->setCurrentText(reason);
        QTest::mouseClick(button(dialog, "btnApplica"), Qt::LeftButton);
        // Visibility has to be read here, since runFromRegister closes a dialog that the refusal
        // left open.
        openAfterApply = dialog->isVisible();
    });
    if (refusal.isEmpty()) {
        QVERIFY(!openAfterApply);
        QVERIFY(t.messages.shown.isEmpty());
        // It is enough that the register changed: the rows give 13, 7 or, with the stock edited to
        // 2, 2 + 3 = 5. Exact results are checked by applyWritesTheResultIntoTheRegister.
        QVERIFY(after != QStringLiteral("10"));
    } else {
        QVERIFY(openAfterApply);
        QCOMPARE(after, QStringLiteral("10"));
        // The rows hold only the middle of the message. The opening word and the full stop are
        // added here.
        VELMORA_COMPARE_LAST_MESSAGE(t.messages, FakeMessages::Kind::Warning, QStringLiteral("Causale non valida"),
                                     QStringLiteral("Attenzione: ") + refusal + u'.');
    }
}

// Works through a whole increase, 4 + 3 = 7, with the Return key moving the focus and pressing the
// buttons. Each key goes to whichever widget has the focus, so a wrong move also upsets the steps
// after it.
void TestTfrmGiacenza::enterWalksToTheButtons()
{
    TestContext t;
    QStringList focusPath;
    QString totale;
    const QString after = runFromRegister(t, Operazione::Carico, QStringLiteral("4"), [&](QWidget* dialog) {
        const auto focused = [] { return QApplication::focusWidget()->objectName(); };
        edit(dialog, "txtGiacenza")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        focusPath << focused();
        QTest::keyClicks(edit(dialog, "txtQuant"), QStringLiteral("3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        focusPath << focused();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // presses "Calcola totale"
        totale = edit(dialog, "txtTotale")->text();
        // The calculation leaves the focus away from the total box, so it is placed there by hand
        // to check that Return leads on to "Applica e chiudi".
        edit(dialog, "txtTotale")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        focusPath << focused();
        // A QDialog normally answers Return by pressing its default button, which could close the
        // window too early.
        QVERIFY(dialog->isVisible());                                 // no key so far closed the dialog
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // presses "Applica e chiudi"
    });
    QCOMPARE(focusPath,
             QStringList({QStringLiteral("txtQuant"), QStringLiteral("btnCalcola"), QStringLiteral("btnApplica")}));
    QCOMPARE(totale, QStringLiteral("7"));
    QCOMPARE(after, QStringLiteral("7"));
}

void TestTfrmGiacenza::emptyBoxesAndBadTextFallBackToZero()
{
    TestContext t;
    QString leftEmpty, quantityLeftEmpty, afterBadText;
    QColor focusedColour, restingColour;
    const QString after = runFromRegister(t, Operazione::Carico, QStringLiteral("6"), [&](QWidget* dialog) {
        QLineEdit* giacenza = edit(dialog, "txtGiacenza");
        QLineEdit* quant = edit(dialog, "txtQuant");
        giacenza->setFocus();
        // The colour is read while the box has the focus, and again at restingColour after the
        // focus has moved on.
        focusedColour = giacenza->palette().color(QPalette::Base);
        giacenza->clear();
        // Leaving the empty stock box is what turns it into "0", so the text is read only after
        // the focus has moved.
        quant->setFocus();
        leftEmpty = giacenza->text();
        restingColour = giacenza->palette().color(QPalette::Base);
        // Now the quantity box loses the focus while empty. Unlike the stock box, it stays empty.
        giacenza->setFocus();
        quantityLeftEmpty = quant->text();

        // Pasted text is not filtered; a text that is not a number makes every box "0".
        giacenza->setText(QStringLiteral("1,2,3"));
        QTest::keyClicks(quant, QStringLiteral("4"));
        QTest::mouseClick(button(dialog, "btnCalcola"), Qt::LeftButton);
        // The three boxes are joined into one text. The valid quantity 4 is reset along with the
        // bad stock, so "0|0|0" is expected and not "0|4|4".
        afterBadText =
            giacenza->text() + QLatin1Char('|') + quant->text() + QLatin1Char('|') + edit(dialog, "txtTotale")->text();
        QTest::mouseClick(button(dialog, "btnApplica"), Qt::LeftButton);
    });
    QCOMPARE(focusedColour, velmora::colors::Focused);
    QCOMPARE(restingColour, velmora::colors::GradientInactiveCaption);
    QCOMPARE(leftEmpty, QStringLiteral("0"));
    QCOMPARE(quantityLeftEmpty, QString());
    QCOMPARE(afterBadText, QStringLiteral("0|0|0"));
    // Applying after the reset writes 0 over the register's 6.
    QCOMPARE(after, QStringLiteral("0"));
}

// The .moc include below is needed because the class with Q_OBJECT is defined in this source file
// and not in a header.
VELMORA_GUI_TEST_MAIN(TestTfrmGiacenza)
#include "test_tfrmgiacenza.moc"
