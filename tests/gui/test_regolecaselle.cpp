/*
 * Drives the register's line edits with key events, pastes and program-set texts, and checks both
 * the text shown while a box has the focus and the text left once the focus moves on. Typing is
 * filtered key by key and limited in length, whereas amounts and stock figures are normalised only
 * on leaving; the tests keep these two stages apart. A new context and window are made for each
 * test and each data row, and the window must be active before any key is sent. The leave() helper
 * supplies the loss of focus on which the second stage depends.
 */
#include "ledger/ledger.h"
#include "platform/colors.h"
#include "register/tfrmarticoli.h"
#include "support/guitest.h"
#include "support/testcontext.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>

// The entry rules of the register's boxes, driven with real key events.
class TestRegoleCaselle : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterWalksTheChain();
    void enterOnlyMovesToTheButtons();
    void typingAndLeaving_data();
    void typingAndLeaving();
    void backspaceAndDeleteClearTheAmount_data();
    void backspaceAndDeleteClearTheAmount();
    void pastedTextIsNotFiltered();
    void pastingStopsAtTheLimit();
    void programTextsAreTakenWhole();
    void normalisedAmountIsStable();
    void negativeStockStays();
    void highlightFollowsTheFocus();

private:
    // Finds line edits only and gives null for a button's name, so the tests recognise buttons
    // through focused() instead.
    QLineEdit* box(const QString& name) const { return m_window->findChild<QLineEdit*>(name); }
    // The focus widget of the whole application, which is null while none of its windows is
    // active; this is why init() waits for activation.
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Moves the focus to txtNote, or to txtUM when b is txtNote itself: focusing a box that
    // already has the focus would cause no focus-out, and the leaving rules would not run.
    void leave(QLineEdit* b) const
    {
        (b == box(QStringLiteral("txtNote")) ? box(QStringLiteral("txtUM")) : box(QStringLiteral("txtNote")))
            ->setFocus();
    }

    TestContext* m_t = nullptr;
    TfrmArticoli* m_window = nullptr;
};

// Qt Test calls this before every test function and every data row, so no text or focus carries
// over from one to the next.
void TestRegoleCaselle::init()
{
    m_t = new TestContext;
    m_window = m_t->windows.create<TfrmArticoli>(WindowRegistry::Role::MainLevel, m_t->ctx,
                                                 LedgerCardSaver(m_t->ctx.programFolder));
    m_t->windows.showMainLevel(m_window);
    m_window->activateWindow();
    // Key events and focus checks need an active window, and activation may arrive only after the
    // request has returned.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestRegoleCaselle::cleanup()
{
    // The window was created through the context's registry, so it is not deleted on its own here;
    // its pointer is only cleared.
    delete m_t;
    m_t = nullptr;
    m_window = nullptr;
}

void TestRegoleCaselle::enterWalksTheChain()
{
    // The four boxes whose Enter also reaches the box itself.
    const QStringList passOn{"txtCodFisc", "txtIva", "txtEmail", "txtPec"};
    // Each chain lists object names in the order Enter visits them. The last name is only reached
    // and gets no Enter from its own chain, which is why a button may stand there. The third chain
    // leads from txtNote back to txtCodice, the start of the first.
    const QStringList chains[] = {
        {"txtCodice", "txtTipologia", "txtMarca", "txtCollocazione", "txtFornitore", "txtCodFisc", "txtIva", "txtTel",
         "txtCel", "txtEmail", "txtPec", "txtGiacenza", "txtUM", "txtCosto", "txtAvviso", "txtValore", "btnValore"},
        {"txtDescrizione", "btnCreaQR"},
        {"txtRigo01", "txtRigo02", "txtRigo03", "txtRigo04", "txtRigo05", "txtRigo06", "txtNote", "txtCodice"},
    };
    for (const QStringList& chain : chains) {
        box(chain.first())->setFocus();
        for (int i = 0; i + 1 < chain.size(); ++i) {
            QCOMPARE(focused()->objectName(), chain[i]);
            // A new spy for each box, made just before the key press, so it counts this Enter
            // alone. Boxes outside passOn move the focus without emitting returnPressed.
            QSignalSpy returnPressed(box(chain[i]), &QLineEdit::returnPressed);
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(focused()->objectName(), chain[i + 1]);
            QCOMPARE(returnPressed.size(), passOn.contains(chain[i]) ? 1 : 0);
        }
    }
}

void TestRegoleCaselle::enterOnlyMovesToTheButtons()
{
    // These figures make a computed value stand out: 2,00 times 3 would give 6,00, while the box
    // is expected to show just its own 1 as 1,00.
    box(QStringLiteral("txtCosto"))->setText(QStringLiteral("2,00"));
    box(QStringLiteral("txtGiacenza"))->setText(QStringLiteral("3"));
    box(QStringLiteral("txtValore"))->setText(QStringLiteral("1"));
    box(QStringLiteral("txtValore"))->setFocus();
    // Key_Enter is the keypad key; the chain test above uses Key_Return.
    QTest::keyClick(focused(), Qt::Key_Enter);
    QCOMPARE(focused()->objectName(), QStringLiteral("btnValore"));
    QCOMPARE(box(QStringLiteral("txtValore"))->text(), QStringLiteral("1,00")); // normalised, not computed
}

// Each row gives the box, the keys typed, the text shown while the focus stays, and the text after
// leaving. The third column shows the key filter and the length limit, the fourth the normalising.
void TestRegoleCaselle::typingAndLeaving_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("left");
    // The refused full stop is dropped, not turned into a comma, so 12.5 becomes 125 and then
    // 125,00.
    QTest::newRow("full stop refused in the cost") << "txtCosto"
                                                   << "12.5"
                                                   << "125"
                                                   << "125,00";
    QTest::newRow("sign and letters refused") << "txtCosto"
                                              << "-4,5a"
                                              << "4,5"
                                              << "4,50";
    // 0,125 lies exactly halfway and goes up to 0,13, not to the even 0,12.
    QTest::newRow("cost rounded") << "txtCosto"
                                  << "0,125"
                                  << "0,125"
                                  << "0,13";
    // The key filter lets a second comma through; only on leaving is the text found to be no
    // number and replaced by 0,00.
    QTest::newRow("two commas") << "txtValore"
                                << "1,2,3"
                                << "1,2,3"
                                << "0,00";
    QTest::newRow("lone comma") << "txtValore"
                                << ","
                                << ","
                                << "0,00";
    QTest::newRow("empty value") << "txtValore"
                                 << ""
                                 << ""
                                 << "0,00";
    // Rounding carries into the whole part: 0,999 becomes 1,00.
    QTest::newRow("value rounded up") << "txtValore"
                                      << "0,999"
                                      << "0,999"
                                      << "1,00";
    // The minus sign is refused as a key, although a negative stock written by the program is kept
    // (see negativeStockStays).
    QTest::newRow("stock digits only") << "txtGiacenza"
                                       << "a1-2 3"
                                       << "123"
                                       << "123";
    // The space is refused, so the box is still empty on leaving and becomes 0, without the
    // decimals an amount gets.
    QTest::newRow("empty stock") << "txtGiacenza"
                                 << " "
                                 << ""
                                 << "0";
    QTest::newRow("empty warning level") << "txtAvviso"
                                         << "x"
                                         << ""
                                         << "0";
    // Letters turn into capitals as they are typed and spaces are dropped; leaving does not
    // complete or clear a partial code.
    QTest::newRow("fiscal code") << "txtCodFisc"
                                 << "rss mra80a01"
                                 << "RSSMRA80A01"
                                 << "RSSMRA80A01";
    QTest::newRow("VAT number") << "txtIva"
                                << "12ab 345"
                                << "12345"
                                << "12345";
    QTest::newRow("e-mail") << "txtEmail"
                            << "mario rossi@example.it"
                            << "mariorossi@example.it"
                            << "mariorossi@example.it";
    QTest::newRow("PEC") << "txtPec"
                         << "a b@pec.it"
                         << "ab@pec.it"
                         << "ab@pec.it";
    QTest::newRow("telephone takes anything") << "txtTel"
                                              << "06 12-34"
                                              << "06 12-34"
                                              << "06 12-34";
    QTest::newRow("code stops at 30") << "txtCodice" << QString(35, u'x') << QString(30, u'x') << QString(30, u'x');
    QTest::newRow("description stops at 250")
        << "txtDescrizione" << QString(300, u'd') << QString(250, u'd') << QString(250, u'd');
    // The limit holds for typing only: 15 digits plus the added ,00 make 18 characters.
    QTest::newRow("amount typing stops at 15")
        << "txtCosto" << QString(20, u'7') << QString(15, u'7') << QString(15, u'7') + QStringLiteral(",00");
    // Thirteen digits fit the limit of 15, but with ,00 they make 16, and the end must not be cut
    // off.
    QTest::newRow("normalised amount longer than the box shown whole")
        << "txtCosto" << QStringLiteral("1234567890123") << QStringLiteral("1234567890123")
        << QStringLiteral("1234567890123,00");
    QTest::newRow("VAT number stops at 11") << "txtIva"
                                            << "1234567890123"
                                            << "12345678901"
                                            << "12345678901";
}

void TestRegoleCaselle::typingAndLeaving()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, left);
    QLineEdit* b = box(name);
    b->clear();
    b->setFocus();
    // Sends one key event per character, so the filter sees each of them separately; an empty text
    // sends nothing.
    QTest::keyClicks(b, typed);
    QCOMPARE(b->text(), shown);
    leave(b);
    QCOMPARE(b->text(), left);
}

// The caret positions refer to the text 123,4, five characters long. Each leaves something for its
// key to delete: Backspace is not tried at 0, nor Delete at 5.
void TestRegoleCaselle::backspaceAndDeleteClearTheAmount_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("caret");
    QTest::newRow("backspace at the end") << "txtCosto" << int(Qt::Key_Backspace) << 5;
    QTest::newRow("backspace in the middle") << "txtValore" << int(Qt::Key_Backspace) << 2;
    QTest::newRow("delete at the start") << "txtValore" << int(Qt::Key_Delete) << 0;
    QTest::newRow("delete in the middle") << "txtCosto" << int(Qt::Key_Delete) << 3;
}

void TestRegoleCaselle::backspaceAndDeleteClearTheAmount()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(int, caret);
    QLineEdit* b = box(name);
    b->clear();
    b->setFocus();
    QTest::keyClicks(b, QStringLiteral("123,4"));
    b->setCursorPosition(caret);
    QTest::keyClick(b, Qt::Key(key));
    // One key press empties the whole amount wherever the caret is; plain editing would have left
    // 123, in the first row.
    QCOMPARE(b->text(), QString());
    leave(b);
    QCOMPARE(b->text(), QStringLiteral("0,00"));
}

void TestRegoleCaselle::pastedTextIsNotFiltered()
{
    QLineEdit* b = box(QStringLiteral("txtCosto"));
    b->clear();
    b->setFocus();
    // The same text typed by hand would lose its full stop and end as 125,00. Pasted, it keeps the
    // stop, is not accepted as an amount on leaving and becomes 0,00.
    QGuiApplication::clipboard()->setText(QStringLiteral("12.5"));
    QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b->text(), QStringLiteral("12.5"));
    leave(b);
    QCOMPARE(b->text(), QStringLiteral("0,00"));
}

void TestRegoleCaselle::pastingStopsAtTheLimit()
{
    QLineEdit* b = box(QStringLiteral("txtCodice"));
    b->setText(QStringLiteral("abc"));
    b->setFocus();
    // Pasting inside the text shows that what follows the caret survives: abc takes 3 of the 30
    // characters, leaving room for 27.
    b->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QString(40, u'x'));
    QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    // As much of the pasted text as fits in the 30 characters, where it was pasted.
    QCOMPARE(b->text(), QStringLiteral("a") + QString(27, u'x') + QStringLiteral("bc"));
    // The caret ends just after the pasted part: 1 + 27 = 28.
    QCOMPARE(b->cursorPosition(), 28);

    // A character of two UTF-16 units that does not fit whole is left out whole.
    b->setText(QString(28, u'y'));
    b->setFocus();
    // Puts the caret after the last character, so that the paste is appended. Two units are free:
    // z takes one, and the emoji, which needs two, no longer fits.
    b->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("z😀😀"));
    QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b->text(), QString(28, u'y') + QStringLiteral("z"));
}

void TestRegoleCaselle::programTextsAreTakenWhole()
{
    // The program may put more in a box than can be typed: shown whole, from its start.
    QLineEdit* b = box(QStringLiteral("txtGiacenza"));
    // The box keeps the focus throughout, so the leaving rules play no part in the texts compared
    // here.
    b->setFocus();
    b->setText(QStringLiteral("19999999998"));
    QCOMPARE(b->text(), QStringLiteral("19999999998"));
    QCOMPARE(b->cursorPosition(), 0);
    // Typing cannot lengthen it; it can shorten it.
    b->end(false);
    // Refused because the eleven characters are already over the limit; two deletions later the 4
    // is accepted as the tenth.
    QTest::keyClick(b, Qt::Key_5);
    QCOMPARE(b->text(), QStringLiteral("19999999998"));
    // In the stock box Backspace removes a single character, unlike in the amount boxes, where it
    // clears everything.
    QTest::keyClick(b, Qt::Key_Backspace);
    QCOMPARE(b->text(), QStringLiteral("1999999999"));
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClick(b, Qt::Key_4);
    QCOMPARE(b->text(), QStringLiteral("1999999994"));
    QCOMPARE(b->cursorPosition(), 10); // typing keeps the caret where the user is
}

// Normalising its own result must change nothing: 1234,50 gains no thousands separator and loses
// neither its comma nor its final zero over three visits.
void TestRegoleCaselle::normalisedAmountIsStable()
{
    QLineEdit* b = box(QStringLiteral("txtValore"));
    b->setText(QStringLiteral("1234,50"));
    for (int i = 0; i < 3; ++i) {
        b->setFocus();
        leave(b);
        QCOMPARE(b->text(), QStringLiteral("1234,50"));
    }
}

// Leaving the box neither strips the sign nor resets the figure to 0, so a stock taken below zero
// survives a visit to the box.
void TestRegoleCaselle::negativeStockStays()
{
    QLineEdit* b = box(QStringLiteral("txtGiacenza"));
    b->setText(QStringLiteral("-3")); // as the stock decrease writes it
    b->setFocus();
    leave(b);
    QCOMPARE(b->text(), QStringLiteral("-3"));
}

void TestRegoleCaselle::highlightFollowsTheFocus()
{
    const auto colour = [](QLineEdit* b) { return b->palette().color(QPalette::Base); };
    // Covers every line edit of the window, txtNote included, which works because leave() has a
    // second box to move to.
    for (QLineEdit* b : m_window->findChildren<QLineEdit*>()) {
        b->setFocus();
        QCOMPARE(colour(b), velmora::colors::Focused);
        leave(b);
        QCOMPARE(colour(b), velmora::colors::GradientInactiveCaption);
    }
}

VELMORA_GUI_TEST_MAIN(TestRegoleCaselle)
#include "test_regolecaselle.moc"
