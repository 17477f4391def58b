/*
 * Clicks buttons of the register window and checks what follows: the class of the dialog opened,
 * the message recorded, the URL handed to the shell and the text left in the boxes. Each test
 * builds its own Register, checks its window, prepares the boxes and then clicks, through
 * clickIntoDialog() where a modal dialog may open. That helper queues the steps before the click,
 * because a modal dialog can hold the click until it closes. Messages and opened URLs collect in
 * the TestContext, where the tests read them afterwards.
 */
#include "archive/archivio.h"
#include "support/guitest.h"
#include "support/messagecheck.h"
#include "support/shownregister.h"
#include "support/testcontext.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

using Kind = FakeMessages::Kind;

namespace {

// The register shown and active in its own program folder, and the dialogs its buttons open.
struct Register
{
    // A test checks `window` first: a failed check in the constructor would only leave it.
    Register() : window(ShowRegister(t)) {}
    QLineEdit* box(const char* name) const { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void click(const char* name) const
    {
        QTest::mouseClick(window->findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    // Clicks the register's button and runs steps in the modal dialog it opens; returns the
    // dialog's class, or an empty text when no dialog opened.
    QString clickIntoDialog(const char* name, const std::function<void(QWidget*)>& steps) const
    {
        QString opened;
        // Queued before the click, so that the event loop of the modal dialog runs it while
        // click() is still waiting. With window as context, the timer is dropped if the window
        // goes first.
        QTimer::singleShot(0, window, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Taken before the steps run, so the class is reported even when the dialog never
            // becomes active and the steps are skipped.
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->activateWindow();
            if (QTest::qWaitForWindowActive(modal))
                steps(modal);
            // Steps that leave the dialog open, or stop early at a failed QCOMPARE (which returns
            // only from the lambda), must not leave the click waiting for good.
            if (modal->isVisible())
                modal->close();
        });
        click(name);
        // The lambda holds opened and steps by reference, so it must have run before this function
        // returns.
        QCoreApplication::processEvents(); // lets a timer that found no dialog go by
        return opened;
    }
    // Fills and saves one card, then clears the messages so that later checks see only their own.
    // In a fresh program folder the card gets number 1, which the tests below rely on.
    void saveCard() const
    {
        box("txtCodice")->setText(QStringLiteral("A1"));
        box("txtTipologia")->setText(QStringLiteral("Trapano"));
        box("txtMarca")->setText(QStringLiteral("Bosch"));
        box("txtDescrizione")->setText(QStringLiteral("Trapano A1"));
        click("btnSalva");
        t.messages.clear();
    }

    // Declared before window because members are initialised in this order and ShowRegister()
    // needs the context. Mutable because saveCard() is const and clears the messages.
    mutable TestContext t;
    TfrmArticoli* window;
};

// The name must exist in the dialog: findChild() gives null otherwise, and the callers use the
// result at once.
QLineEdit* edit(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
}
void press(QWidget* dialog, const char* name)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

} // namespace

class TestRegisterDialogs : public QObject
{
    Q_OBJECT
private slots:
    void stockButtonsAdjustTheStockBoxOnly();
    void emptyStockBecomesZeroEvenWhenCancelled();
    void folderButtonNeedsASavedCard();
    void mailButtonOpensOneRecipient_data();
    void mailButtonOpensOneRecipient();
    void fiscalCodeButtonChoosesTheCheck();
    void vatButtonNamesTheOffice();
};

// The dialogs change the box and not the archive: 10 + 5 shows 15 while the stored card still
// reads 10, and 15 - 20 then gives -5, so a decrease may go below zero.
void TestRegisterDialogs::stockButtonsAdjustTheStockBoxOnly()
{
    Register r;
    QVERIFY(r.window);
    r.saveCard();
    r.box("txtGiacenza")->setText(QStringLiteral("10"));
    r.click("btnSalva");

    QCOMPARE(r.clickIntoDialog("cmdAggiungi",
                               [](QWidget* d) {
                                   QCOMPARE(edit(d, "txtGiacenza")->text(), QStringLiteral("10"));
                                   QTest::keyClicks(edit(d, "txtQuant"), QStringLiteral("5"));
                                   press(d, "btnApplica");
                               }),
             QStringLiteral("TfrmGiacenzaCarico"));
    QCOMPARE(r.box("txtGiacenza")->text(), QStringLiteral("15"));
    {
        // The inner block ends the archive object's life before the second dialog is opened.
        Archivio archivio = ApriArchivio(r.t.folder());
        QCOMPARE(LeggiScheda(archivio, 1).text(Campo::Giacenza),
                 QStringLiteral("10")); // stored only when the user saves
    }

    QCOMPARE(r.clickIntoDialog("cmdSottrai",
                               [](QWidget* d) {
                                   QTest::keyClicks(edit(d, "txtQuant"), QStringLiteral("20"));
                                   press(d, "btnApplica");
                               }),
             QStringLiteral("TfrmGiacenzaScarico"));
    QCOMPARE(r.box("txtGiacenza")->text(), QStringLiteral("-5"));
    // No dialog may remain a child of the window once it has been closed.
    QVERIFY(r.window->findChildren<QDialog*>().isEmpty());
}

void TestRegisterDialogs::emptyStockBecomesZeroEvenWhenCancelled()
{
    Register r;
    QVERIFY(r.window);
    r.box("txtGiacenza")->setText(QStringLiteral("  "));
    // Cancelling applies no quantity, yet the blank box still turns into 0, so the zero does not
    // depend on the dialog being confirmed.
    QCOMPARE(r.clickIntoDialog("cmdAggiungi", [](QWidget* d) { press(d, "btnAnnulla"); }),
             QStringLiteral("TfrmGiacenzaCarico"));
    QCOMPARE(r.box("txtGiacenza")->text(), QStringLiteral("0"));
}

void TestRegisterDialogs::folderButtonNeedsASavedCard()
{
    Register r;
    QVERIFY(r.window);
    // An empty class name means that no dialog opened; the warning comes in its place.
    QCOMPARE(r.clickIntoDialog("btnCartella", [](QWidget*) {}), QString());
    VELMORA_COMPARE_LAST_MESSAGE(r.t.messages, Kind::Warning, QStringLiteral("Operazione non applicabile"),
                                 QStringLiteral("La funzione Cartella associata si attiva solo dopo aver salvato "
                                                "la scheda."));
    QVERIFY(r.t.shell.opened.isEmpty());

    r.saveCard();
    QCOMPARE(r.clickIntoDialog("btnCartella", [](QWidget* d) { press(d, "cmdApri"); }), QStringLiteral("TfrmCartella"));
    const QString folder = r.t.file(QStringLiteral("Cartelle_Associate/Scheda_Articolo_1"));
    QVERIFY(QDir(folder).exists());
    // Compares the whole list, so the folder must be opened exactly once.
    QCOMPARE(r.t.shell.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
}

void TestRegisterDialogs::mailButtonOpensOneRecipient_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("url");
    QTest::newRow("plain") << " fornitore@example.it " << QByteArray("mailto:fornitore@example.it");
    QTest::newRow("empty") << "" << QByteArray("mailto:");
    // The characters ?, = and & come out as %3F, %3D and %26, so the text stays a single recipient
    // and adds no cc or body field to the message.
    QTest::newRow("headers smuggled in") << "a@example.it?cc=b@example.org&body=x"
                                         << QByteArray("mailto:a@example.it%3Fcc%3Db@example.org%26body%3Dx");
}

void TestRegisterDialogs::mailButtonOpensOneRecipient()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, url);
    Register r;
    QVERIFY(r.window);
    r.box("txtEmail")->setText(address);
    r.click("cmdEmail");
    QCOMPARE(r.t.shell.opened.size(), 1);
    // Compared in encoded form, since the percent escapes are the point of the last row.
    QCOMPARE(r.t.shell.opened.first().toEncoded(), url);
    QVERIFY(r.t.messages.shown.isEmpty());
}

// One button, two dialogs: the sixteen-character code opens TfrmCodFisc, while eleven digits open
// TfrmIva, under a title that differs from the one cmdIva gives the same class.
void TestRegisterDialogs::fiscalCodeButtonChoosesTheCheck()
{
    Register r;
    QVERIFY(r.window);
    r.box("txtCodFisc")->setText(QStringLiteral("RSSMRA85T10A562S"));
    QString caption;
    QCOMPARE(r.clickIntoDialog("cmdCodFisc",
                               [&](QWidget* d) {
                                   // The title is copied while the dialog is alive; it is compared
                                   // only after clickIntoDialog() has returned.
                                   caption = d->windowTitle();
                                   press(d, "cmdCodFisc");
                               }),
             QStringLiteral("TfrmCodFisc"));
    QCOMPARE(caption, QStringLiteral(" Controllo codice fiscale"));
    VELMORA_COMPARE_LAST_MESSAGE(r.t.messages, Kind::Information, QStringLiteral("Risultato controllo codice fiscale"),
                                 QStringLiteral("Il codice fiscale digitato è VALIDO."));

    // The wrong digit is the last one: the odd places add up to 16 and the doubled even places,
    // less 9 when above 9, to 17. The total of 33 calls for 7, not 8.
    r.box("txtCodFisc")->setText(QStringLiteral("12345670018"));
    QCOMPARE(r.clickIntoDialog("cmdCodFisc",
                               [&](QWidget* d) {
                                   caption = d->windowTitle();
                                   press(d, "cmdPartitaIva");
                               }),
             QStringLiteral("TfrmIva"));
    QCOMPARE(caption, QStringLiteral(" Controllo codice fiscale numerico / partita IVA"));
    VELMORA_COMPARE_LAST_MESSAGE(r.t.messages, Kind::Warning, QStringLiteral("Risultato controllo partita IVA"),
                                 QStringLiteral("Attenzione: il numero di partita IVA digitato risulta ERRATO!\n\n"
                                                "Non è quindi possibile fornire informazioni relative all'Ufficio "
                                                "provinciale che lo ha rilasciato."));
}

void TestRegisterDialogs::vatButtonNamesTheOffice()
{
    Register r;
    QVERIFY(r.window);
    // A valid number: 18 from the odd places and 19 from the doubled even ones make 37, which
    // calls for the final 3. Digits eight to ten, 121, stand for the office named in the message.
    r.box("txtIva")->setText(QStringLiteral("12345671213"));
    QString caption;
    QCOMPARE(r.clickIntoDialog("cmdIva",
                               [&](QWidget* d) {
                                   caption = d->windowTitle();
                                   // Return in the number box starts the check without any button
                                   // being pressed.
                                   QTest::keyClick(edit(d, "txtCodice"), Qt::Key_Return);
                               }),
             QStringLiteral("TfrmIva"));
    QCOMPARE(caption, QStringLiteral(" Controllo partita IVA"));
    VELMORA_COMPARE_LAST_MESSAGE(
        r.t.messages, Kind::Plain, QStringLiteral("Velmora"),
        QStringLiteral("Il numero di partita IVA digitato risulta VALIDO.\n\n"
                       "E' stato rilasciato dall'Ufficio provinciale del Comune di Napoli 2."));
}

VELMORA_GUI_TEST_MAIN(TestRegisterDialogs)
#include "test_registerdialogs.moc"
