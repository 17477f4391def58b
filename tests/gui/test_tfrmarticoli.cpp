/*
 * Exercises the article card register through its window: browsing, saving, duplicating, checking
 * the boxes, making the QR symbol, scanning, and the warnings when the archive cannot be used. A
 * test builds a Register, checks that it became active, prepares the archive file in its folder
 * and then clicks buttons or invokes commands by name. Results are read from three places: the
 * boxes and labels of the window, the archive reopened from disk, and the recorded messages. The
 * position label ties them together: a number means the card shown is stored at that place, and an
 * empty label means a new card, which saving appends.
 */
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "platform/colors.h"
#include "platform/textrules.h"
#include "qr/barcodeqr.h"
#include "register/tfrmarticoli.h"
#include "support/archivebuilder.h"
#include "support/guitest.h"
#include "support/listwindowdriver.h"
#include "support/testcontext.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <unistd.h>

using Kind = FakeMessages::Kind;

namespace {

// The caption and text shared by the tests in which the archive cannot be opened or the card's
// position is not in it.
const QString kInaccessibile = QStringLiteral("Archivio inaccessibile");
const QString kInaccessibileText =
    QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\n"
                   "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");

// A register shown and active in its own program folder, as the launcher leaves it. A test
// checks `active` first: a failed check in the constructor would only leave the constructor.
struct Register
{
    Register()
    {
        // The card saver is given the program folder as it is now, while the window gets the whole
        // context, whose folder a test may change afterwards.
        window = t.windows.create<TfrmArticoli>(WindowRegistry::Role::MainLevel, t.ctx,
                                                LedgerCardSaver(t.ctx.programFolder));
        t.windows.showMainLevel(window);
        window->activateWindow();
        // Focus checks and key events depend on an active window, so the result is kept for the
        // test to verify.
        active = QTest::qWaitForWindowActive(window);
    }
    QLineEdit* box(const char* name) const { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QString text(const char* name) const { return box(name)->text(); }
    QString position() const { return window->findChild<QLabel*>(QStringLiteral("lblPosizione"))->text(); }
    QString qrText() const { return window->findChild<TBarcodeQR*>(QStringLiteral("barCodiceQR"))->Text(); }
    int cards() const
    {
        // The archive is opened again at each call, so the count comes from the file and not from
        // what the window believes it saved.
        Archivio a = ApriArchivio(t.folder());
        return NumeroSchede(a);
    }
    TSchedaArticolo card(int p) const
    {
        // Positions start at 1, as in the label; the card is read back from disk.
        Archivio a = ApriArchivio(t.folder());
        return LeggiScheda(a, p);
    }
    void click(const char* name) const
    {
        QTest::mouseClick(window->findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    // A scanner's reading: the symbol's text typed into the scan box, then Enter.
    void scan(const QString& text) const
    {
        QTest::keyClicks(box("txtScansione"), text);
        QTest::keyClick(box("txtScansione"), Qt::Key_Return);
    }
    // Fills the required boxes of a card with the given code.
    void fillRequired(const QString& code) const
    {
        // setText does not move the focus, so the rules that run when a box is left do not come
        // into play here. A test that needs them sets the focus and types.
        box("txtCodice")->setText(code);
        box("txtTipologia")->setText(QStringLiteral("Trapano"));
        box("txtMarca")->setText(QStringLiteral("Bosch"));
        box("txtDescrizione")->setText(QStringLiteral("Trapano ") + code);
    }

    TestContext t;
    TfrmArticoli* window = nullptr;
    bool active = false;
};

void runCommand(TfrmArticoli* w, const QString& command)
{
    // The command runs at once, without going through its button. invokeMethod returns false for a
    // name the window does not offer, so a misspelt command fails the test instead of passing
    // unnoticed.
    QVERIFY(QMetaObject::invokeMethod(w, command.toLatin1().constData()));
}

} // namespace

class TestTfrmArticoli : public QObject
{
    Q_OBJECT
private slots:
    void opensWithAnEmptyNewCard();
    void showAndClearCard();
    void navigationOnAnEmptyArchive_data();
    void navigationOnAnEmptyArchive();
    void navigationOnThreeCards_data();
    void navigationOnThreeCards();
    void newCardsAreAppended();
    void updateKeepsPositionAndCount();
    void duplicateThenSaveAppendsACopy();
    void duplicateNeedsASavedCard();
    void requiredBoxesInOrder_data();
    void requiredBoxesInOrder();
    void controlCharactersOnlyWhereTheyBelong_data();
    void controlCharactersOnlyWhereTheyBelong();
    void saveRunsTheLeaveRuleOfTheBoxBeingEdited();
    void saveStoresTrimmedTextCutToTheField();
    void amountsLongerThanTheBoxAreWorkedOnWhole();
    void boxesShowTheStartOfTheirText();
    void qrSymbolFollowsTheDescription();
    void guardKeepsTheCard_data();
    void guardKeepsTheCard();
    void guardWithoutWritePermission();
    void infoLine();
    void tabOrder();
    void panelStaysCentred();
    void closingShowsTheLauncher();
    void taxChecksOpenTheirDialogs_data();
    void taxChecksOpenTheirDialogs();
    void scanOpensTheCardOfTheDescription();
    void scanOfSeveralCardsListsThemToChoose();
};

void TestTfrmArticoli::opensWithAnEmptyNewCard()
{
    // The window comes up as a new card, with the focus in the code box and the hint in the info
    // line. The second half shows card 4, closes the window and shows it again: without a reset on
    // showing, the position and the code of card 4 would still be there.
    Register r;
    QVERIFY(r.active);
    QCOMPARE(r.window->windowTitle(), QStringLiteral(" Velmora - Schedario Articoli"));
    QVERIFY(r.window->windowState() & Qt::WindowMaximized);
    QCOMPARE(QApplication::focusWidget(), r.box("txtCodice"));
    QCOMPARE(r.window->findChild<QLabel*>(QStringLiteral("lblInfo"))->text(),
             QStringLiteral("Premere il pulsante Nuovo per compilare una nuova scheda..."));
    auto* qr = r.window->findChild<TBarcodeQR*>(QStringLiteral("barCodiceQR"));
    QCOMPARE(qr->geometry(), QRect(16, 465, 124, 120));
    QVERIFY(!qr->StrictSize());
    QCOMPARE(qr->BackgroundColor(), velmora::colors::InfoBk);

    // Re-opening from the launcher starts again from an empty new card.
    r.window->MostraScheda(ArchiveBuilder::sampleCard(4), 4);
    r.window->close();
    r.t.windows.showMainLevel(r.window);
    QCOMPARE(r.position(), QString());
    QCOMPARE(r.text("txtCodice"), QString());
    QCOMPARE(r.text("txtGiacenza"), QStringLiteral("0"));
}

void TestTfrmArticoli::showAndClearCard()
{
    Register r;
    QVERIFY(r.active);
    // The blanks and the tab around the code and the description are there to be trimmed. The
    // stock is left out on purpose: a missing field shows as empty, not as the "0" of a new card.
    const TSchedaArticolo card = ArchiveBuilder::card({
        {Campo::Codice, QStringLiteral("  A-1 \t")},
        {Campo::Costo, QStringLiteral("3,5")}, // amounts are shown as stored
        {Campo::Descrizione, QStringLiteral(" Vite M6 ")},
        {Campo::Note, QStringLiteral("nota")},
    });
    // No archive exists here. MostraScheda shows the card and the position it is given, so 12
    // appears in the label as it stands.
    r.window->MostraScheda(card, 12);
    QCOMPARE(r.text("txtCodice"), QStringLiteral("A-1"));
    QCOMPARE(r.text("txtCosto"), QStringLiteral("3,5"));
    QCOMPARE(r.text("txtGiacenza"), QString());
    QCOMPARE(r.text("txtNote"), QStringLiteral("nota"));
    QCOMPARE(r.position(), QStringLiteral("12"));
    QCOMPARE(r.qrText(), QStringLiteral("Vite M6"));

    // The focus is put away from the code box first, so that a clearing which moved it there would
    // be noticed.
    r.box("txtNote")->setFocus();
    r.window->PulisciScheda();
    for (const CampoInfo& campo : CampiScheda()) {
        const QString name = QString::fromLatin1(campo.box);
        // What a new card starts with: "0" for the two counts, "0,00" for the two amounts and
        // nothing elsewhere. Going through CampiScheda() brings a field added later into the
        // check, which then expects an empty box unless it is named here.
        const QString expected = name == u"txtGiacenza" || name == u"txtAvviso" ? QStringLiteral("0")
                                 : name == u"txtCosto" || name == u"txtValore"  ? QStringLiteral("0,00")
                                                                                : QString();
        QCOMPARE(r.box(campo.box)->text(), expected);
    }
    QCOMPARE(r.position(), QString());
    QCOMPARE(r.qrText(), QString());
    QCOMPARE(QApplication::focusWidget(), r.box("txtNote")); // focus is not touched
}

void TestTfrmArticoli::navigationOnAnEmptyArchive_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("reported");
    QTest::newRow("first") << "cmdPrimoClick"
                           << ""
                           << "" << true;
    QTest::newRow("last") << "cmdUltimoClick"
                          << ""
                          << "" << true;
    QTest::newRow("next") << "cmdAvantiClick"
                          << ""
                          << "" << true;
    QTest::newRow("previous") << "cmdIndietroClick"
                              << ""
                              << "" << true;
    // A position left from an archive that is now empty.
    QTest::newRow("first keeps the position") << "cmdPrimoClick"
                                              << "5"
                                              << "5" << true;
    QTest::newRow("last keeps the position") << "cmdUltimoClick"
                                             << "5"
                                             << "5" << true;
    QTest::newRow("previous keeps the position") << "cmdIndietroClick"
                                                 << "5"
                                                 << "5" << true;
    // The odd one out: moving forward from a stale position 5 clears the label, where the other
    // three commands leave the 5 in place. All four report the empty archive.
    QTest::newRow("next empties the position") << "cmdAvantiClick"
                                               << "5"
                                               << "" << true;
    // From card 1 there is nothing before it to look for, so neither the label changes nor a
    // message appears, even with no cards at all.
    QTest::newRow("previous on card 1 says nothing") << "cmdIndietroClick"
                                                     << "1"
                                                     << "1" << false;
}

void TestTfrmArticoli::navigationOnAnEmptyArchive()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, reported);
    Register r;
    QVERIFY(r.active);
    // The label is set directly, with no card behind it. Rows for the same command differ only in
    // this text, so the command has to take its current position from the label.
    r.window->findChild<QLabel*>(QStringLiteral("lblPosizione"))->setText(before);
    // Makes sure the test starts without an archive file; one left in the folder would change what
    // the command finds.
    QVERIFY(!QFile::exists(PercorsoArchivio(r.t.folder())));

    runCommand(r.window, command);

    QCOMPARE(r.position(), after);
    if (reported) {
        QCOMPARE(r.t.messages.shown.size(), 1);
        QCOMPARE(r.t.messages.last().kind, Kind::Information);
        QCOMPARE(r.t.messages.last().caption, QStringLiteral("Database vuoto"));
        QCOMPARE(r.t.messages.last().text, QStringLiteral("L'archivio non contiene nessuna scheda."));
    } else {
        QVERIFY(r.t.messages.shown.isEmpty());
    }
    // Browsing a fresh installation leaves an empty archive behind (also when nothing is read).
    QCOMPARE(QFileInfo(PercorsoArchivio(r.t.folder())).size(), 0);
}

void TestTfrmArticoli::navigationOnThreeCards_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("from"); // 0: a new card
    QTest::addColumn<int>("to");
    // Three cards give the limits to try: 0 stands for a new card, from which both forward and
    // backward lead to card 1; forward on card 3 stays on 3, and backward on card 1 stays on 1.
    QTest::newRow("first from a new card") << "cmdPrimoClick" << 0 << 1;
    QTest::newRow("first from card 3") << "cmdPrimoClick" << 3 << 1;
    QTest::newRow("last from a new card") << "cmdUltimoClick" << 0 << 3;
    QTest::newRow("next from a new card") << "cmdAvantiClick" << 0 << 1;
    QTest::newRow("next from card 2") << "cmdAvantiClick" << 2 << 3;
    QTest::newRow("next on the last card") << "cmdAvantiClick" << 3 << 3;
    QTest::newRow("previous from a new card") << "cmdIndietroClick" << 0 << 1;
    QTest::newRow("previous from card 3") << "cmdIndietroClick" << 3 << 2;
    QTest::newRow("previous on card 1") << "cmdIndietroClick" << 1 << 1;
}

void TestTfrmArticoli::navigationOnThreeCards()
{
    QFETCH(QString, command);
    QFETCH(int, from);
    QFETCH(int, to);
    Register r;
    QVERIFY(r.active);
    // Written after the window was built, since the folder belongs to the register's context. This
    // works because the commands open the archive when they run.
    ArchiveBuilder().addSamples(3).write(r.t.folder());
    // Puts the window on the starting card without using another navigation command, so a row
    // tests one command alone.
    if (from > 0)
        r.window->MostraScheda(ArchiveBuilder::sampleCard(from), from);

    runCommand(r.window, command);

    QCOMPARE(r.position(), QString::number(to));
    const TSchedaArticolo expected = ArchiveBuilder::sampleCard(to);
    // Each field is compared with its box, blanks trimmed as on display, so two boxes filled from
    // each other's fields would be found.
    for (int i = 0; i < NumeroCampi; ++i) {
        const auto campo = static_cast<Campo>(i);
        QCOMPARE(r.window->Casella(campo)->text(), TrimBlanks(expected.text(campo)));
    }
    QCOMPARE(r.qrText(), expected.text(Campo::Descrizione));
    // Reaching either end of an archive that has cards is silent; the message is kept for an empty
    // one.
    QVERIFY(r.t.messages.shown.isEmpty());
}

void TestTfrmArticoli::newCardsAreAppended()
{
    Register r;
    QVERIFY(r.active);
    // Two rounds show that the second card goes after the first instead of over it. The new-card
    // button has to come before filling: after the first save the label reads 1, and saving again
    // would update that card.
    for (int n = 1; n <= 2; ++n) {
        r.click("btnNuovo");
        QCOMPARE(QApplication::focusWidget(), r.box("txtCodice"));
        r.fillRequired(QStringLiteral("N%1").arg(n));
        r.click("btnSalva");
        QCOMPARE(r.position(), QString::number(n));
        QCOMPARE(r.t.messages.last().kind, Kind::Information);
        QCOMPARE(r.t.messages.last().caption, QStringLiteral("Salvataggio scheda completato"));
        QCOMPARE(r.t.messages.last().text, QStringLiteral("La scheda corrente è stata inserita in archivio."));
    }
    // Both cards are read back from the file, which shows that the second save left the first one
    // in its place.
    QCOMPARE(r.cards(), 2);
    QCOMPARE(r.card(1).text(Campo::Codice), QStringLiteral("N1"));
    QCOMPARE(r.card(2).text(Campo::Codice), QStringLiteral("N2"));
    // The numeric boxes of a new card are saved with their defaults.
    QCOMPARE(r.card(2).text(Campo::Giacenza), QStringLiteral("0"));
    QCOMPARE(r.card(2).text(Campo::Valore), QStringLiteral("0,00"));
}

void TestTfrmArticoli::updateKeepsPositionAndCount()
{
    Register r;
    QVERIFY(r.active);
    ArchiveBuilder().addSamples(3).write(r.t.folder());
    // From a new card, forward twice gives 1 and then 2, so card 2 is the one being updated.
    r.click("cmdAvanti");
    r.click("cmdAvanti");
    r.box("txtMarca")->setText(QStringLiteral("Hilti TE 2"));
    r.box("txtCosto")->setText(QStringLiteral("2,50"));
    r.box("txtGiacenza")->setText(QStringLiteral("4"));
    r.click("btnSalva");

    QCOMPARE(r.position(), QStringLiteral("2"));
    QCOMPARE(r.cards(), 3);
    QCOMPARE(r.card(2).text(Campo::Marca), QStringLiteral("Hilti TE 2"));
    // Saving works out the value again: 2,50 × 4 = 10,00, though the value box was never touched.
    QCOMPARE(r.card(2).text(Campo::Valore), QStringLiteral("10,00"));
    // The neighbours are compared as whole records, so a write at a wrong offset or of a wrong
    // length would show on either side.
    QCOMPARE(r.card(1).data(), ArchiveBuilder::sampleCard(1).data());
    QCOMPARE(r.card(3).data(), ArchiveBuilder::sampleCard(3).data());
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Aggiornamento scheda completato"));
    QCOMPARE(r.t.messages.last().text,
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
}

void TestTfrmArticoli::duplicateThenSaveAppendsACopy()
{
    Register r;
    QVERIFY(r.active);
    ArchiveBuilder().addSamples(3).write(r.t.folder());
    r.click("cmdPrimo");
    // The focus starts in the notes so that its move to the code box can be seen.
    r.box("txtNote")->setFocus();
    r.click("btnDuplica");
    // The empty position is what turns the shown data into a new card. Had the label kept its 1,
    // the save below would overwrite card 1 instead of adding card 4.
    QCOMPARE(r.position(), QString());
    QCOMPARE(r.text("txtCodice"), QStringLiteral("ART-00001")); // the data stay on screen
    QCOMPARE(QApplication::focusWidget(), r.box("txtCodice"));
    QCOMPARE(r.t.messages.last().kind, Kind::Information);
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Scheda pronta per la duplicazione"));
    QCOMPARE(r.t.messages.last().text,
             QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\n"
                            "Al termine premere Salva per inserire la scheda in archivio."));

    r.box("txtCodice")->setText(QStringLiteral("ART-COPIA"));
    r.click("btnSalva");
    QCOMPARE(r.position(), QStringLiteral("4"));
    QCOMPARE(r.cards(), 4);
    QCOMPARE(r.card(4).text(Campo::Codice), QStringLiteral("ART-COPIA"));
    // The copy carries the fields that were not edited, here the notes of card 1, while card 1
    // itself stays byte for byte as it was.
    QCOMPARE(r.card(4).text(Campo::Note), ArchiveBuilder::sampleCard(1).text(Campo::Note));
    QCOMPARE(r.card(1).data(), ArchiveBuilder::sampleCard(1).data());
}

void TestTfrmArticoli::duplicateNeedsASavedCard()
{
    Register r;
    QVERIFY(r.active);
    // The card is complete but was never saved, so its position is empty. Duplicating must refuse
    // with a single warning and leave both the typed data and the empty position as they are.
    r.fillRequired(QStringLiteral("X"));
    r.click("btnDuplica");
    QCOMPARE(r.t.messages.shown.size(), 1);
    QCOMPARE(r.t.messages.last().kind, Kind::Warning);
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Operazione non applicabile"));
    QCOMPARE(r.t.messages.last().text,
             QStringLiteral(
                 "La duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio."));
    QCOMPARE(r.text("txtCodice"), QStringLiteral("X"));
    QCOMPARE(r.position(), QString());
}

void TestTfrmArticoli::requiredBoxesInOrder_data()
{
    QTest::addColumn<QStringList>("filled");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("message");
    const QString start = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
    // The boxes are checked in the order code, type, brand, description, and only the first
    // missing one is named. The "type" row also lacks the description and the "brand" row does
    // too, yet their messages speak of the type and the brand.
    QTest::newRow("all empty") << QStringList{} << "txtCodice" << start + "il codice dell'articolo.";
    QTest::newRow("code blank only") << QStringList{"txtTipologia", "txtMarca", "txtDescrizione"} << "txtCodice"
                                     << start + "il codice dell'articolo.";
    QTest::newRow("type") << QStringList{"txtCodice", "txtMarca"} << "txtTipologia"
                          << start + "la tipologia di articolo.";
    QTest::newRow("brand") << QStringList{"txtCodice", "txtTipologia"} << "txtMarca"
                           << start + "la marca e il modello dell'articolo.";
    QTest::newRow("description") << QStringList{"txtCodice", "txtTipologia", "txtMarca"} << "txtDescrizione"
                                 << start + "la descrizione dell'articolo per generare il codice QR.";
}

void TestTfrmArticoli::requiredBoxesInOrder()
{
    QFETCH(QStringList, filled);
    QFETCH(QString, focused);
    QFETCH(QString, message);
    Register r;
    QVERIFY(r.active);
    r.box("txtCodice")->setText(QStringLiteral("   ")); // blanks only count as empty
    for (const QString& name : filled)
        r.box(name.toLatin1().constData())->setText(QStringLiteral("x"));
    // Cost and stock are filled so that the value has something to be computed from: 2,50 × 4 =
    // 10,00 must appear even though the save is refused.
    r.box("txtCosto")->setText(QStringLiteral("2,50"));
    r.box("txtGiacenza")->setText(QStringLiteral("4"));

    r.click("btnSalva");

    QCOMPARE(r.t.messages.shown.size(), 1);
    QCOMPARE(r.t.messages.last().kind, Kind::Warning);
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Dati incompleti"));
    QCOMPARE(r.t.messages.last().text, message);
    // The focus goes to the missing box, ready for typing.
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QCOMPARE(r.text("txtValore"), QStringLiteral("10,00"));  // recomputed all the same
    QVERIFY(!QFile::exists(PercorsoArchivio(r.t.folder()))); // the archive is not opened
}

void TestTfrmArticoli::controlCharactersOnlyWhereTheyBelong_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refused"); // the character named, -1: saved
    // The number is the code of the first character refused: in the e-mail row the carriage return
    // (13) comes before the line feed (10), so 13 is named. The description accepts line breaks,
    // and the notes accept line breaks and tabs.
    QTest::newRow("escape in the code") << "txtCodice" << QStringLiteral("X\x1b[31mROSSO") << 27;
    QTest::newRow("header in the e-mail") << "txtEmail" << QStringLiteral("a@b.it\r\nBcc: x@y.it") << 13;
    QTest::newRow("line break in the PEC") << "txtPec" << QStringLiteral("a@pec.it\nb") << 10;
    QTest::newRow("line break in the phone") << "txtCel" << QStringLiteral("333\n444") << 10;
    QTest::newRow("bell in the location") << "txtCollocazione" << QStringLiteral("A\aB") << 7;
    QTest::newRow("line breaks in the description")
        << "txtDescrizione" << QStringLiteral("Vite M6\r\nacciaio inox") << -1;
    QTest::newRow("line break and tab in the notes") << "txtNote" << QStringLiteral("prima\nseconda\triga") << -1;
}

// ESC and the other control characters are never saved; a line break only where it belongs.
void TestTfrmArticoli::controlCharactersOnlyWhereTheyBelong()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, refused);
    Register r;
    QVERIFY(r.active);
    // The other required boxes are filled, so a refusal can come only from the control character.
    r.fillRequired(QStringLiteral("C1"));
    r.box(box.toLatin1().constData())->setText(text);
    r.click("btnSalva");
    if (refused < 0) {
        QCOMPARE(r.cards(), 1);
        const TSchedaArticolo card = r.card(1);
        // The text must come back unchanged, with its carriage return or tab. Only the notes and
        // the description have accepted rows; a new accepted row for another box needs its field
        // added to this choice.
        QCOMPARE(card.text(box == QLatin1String("txtNote") ? Campo::Note : Campo::Descrizione), text);
        return;
    }
    QCOMPARE(r.t.messages.shown.size(), 1);
    QCOMPARE(r.t.messages.last().kind, Kind::Warning);
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Dati non validi"));
    QCOMPARE(r.t.messages.last().text, QStringLiteral("Attenzione: la casella contiene un carattere di controllo "
                                                      "(n. %1) che non si può salvare.\n\nToglierlo e salvare di "
                                                      "nuovo.")
                                           .arg(refused));
    // The offending box gets the focus, and the archive file must not exist, as the check comes
    // before the archive is opened.
    QCOMPARE(QApplication::focusWidget()->objectName(), box);
    QVERIFY(!QFile::exists(PercorsoArchivio(r.t.folder())));
}

void TestTfrmArticoli::saveRunsTheLeaveRuleOfTheBoxBeingEdited()
{
    Register r;
    QVERIFY(r.active);
    r.fillRequired(QStringLiteral("C1"));
    r.box("txtGiacenza")->setText(QStringLiteral("3"));
    // The cost is typed with the focus in its box and saved without leaving it first. Saving must
    // still apply the box's rounding: 0,333 becomes 0,33 and 0,33 × 3 = 0,99. Multiplying the
    // unrounded text would give 0,999, shown as 1,00.
    r.box("txtCosto")->setFocus();
    r.box("txtCosto")->clear();
    QTest::keyClicks(r.box("txtCosto"), QStringLiteral("0,333"));
    r.click("btnSalva");
    QCOMPARE(r.text("txtCosto"), QStringLiteral("0,33"));
    QCOMPARE(r.text("txtValore"), QStringLiteral("0,99"));
    // Screen and file must agree: the rounded amounts are stored, not the text as typed.
    QCOMPARE(r.card(1).text(Campo::Costo), QStringLiteral("0,33"));
    QCOMPARE(r.card(1).text(Campo::Valore), QStringLiteral("0,99"));
}

void TestTfrmArticoli::saveStoresTrimmedTextCutToTheField()
{
    Register r;
    QVERIFY(r.active);
    r.fillRequired(QStringLiteral("  CODE  "));
    // 30 characters of two bytes each do not fit the 30-byte code field.
    r.box("txtCodice")->setText(QString(30, QChar(u'è')));
    r.box("txtNote")->setText(QStringLiteral("\t nota finale \t"));
    r.click("btnSalva");
    QCOMPARE(r.card(1).text(Campo::Note), QStringLiteral("nota finale"));
    QCOMPARE(r.card(1).text(Campo::Codice), QString(15, QChar(u'è')));

    // After browsing back the box shows what was stored.
    r.click("btnNuovo");
    r.click("cmdPrimo");
    QCOMPARE(r.text("txtCodice"), QString(15, QChar(u'è')));
}

void TestTfrmArticoli::amountsLongerThanTheBoxAreWorkedOnWhole()
{
    Register r;
    QVERIFY(r.active);
    r.fillRequired(QStringLiteral("BIG"));
    r.box("txtCosto")->setText(QStringLiteral("2,50"));
    // The stock is beyond 32 bits and the product is 2,50 × 19999999998 = 49999999995,00, which
    // must be exact to the last digit.
    r.box("txtGiacenza")->setText(QStringLiteral("19999999998")); // as the "+" dialog writes it
    r.click("btnValore");
    QCOMPARE(r.text("txtGiacenza"), QStringLiteral("19999999998"));
    QCOMPARE(r.text("txtValore"), QStringLiteral("49999999995,00"));

    // Typed with the focus in the box, because the ",00" is added when the box is left, which the
    // move to the notes brings about.
    r.box("txtCosto")->setFocus();
    r.box("txtCosto")->clear();
    QTest::keyClicks(r.box("txtCosto"), QStringLiteral("1234567890123"));
    r.box("txtNote")->setFocus();
    QCOMPARE(r.text("txtCosto"), QStringLiteral("1234567890123,00"));

    // A stock the card cannot hold is refused, never stored cut; the boxes keep what was worked on.
    r.click("btnSalva");
    // The refusal concerns the stock, whose text is longer than its field. Cutting it would store
    // a different number, which is why this is not handled like the overlong code, which is simply
    // cut.
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Dati non validi"));
    QVERIFY(r.t.messages.last().text.startsWith(
        QStringLiteral("Attenzione: la giacenza 19999999998 non sta nel campo della scheda")));
    Archivio archive = ApriArchivio(r.t.folder());
    // Nothing was added to the archive, not even a shortened card.
    QCOMPARE(NumeroSchede(archive), 0);
    QCOMPARE(r.text("txtGiacenza"), QStringLiteral("19999999998"));
    QCOMPARE(r.text("txtCosto"), QStringLiteral("1234567890123,00"));
}

void TestTfrmArticoli::boxesShowTheStartOfTheirText()
{
    Register r;
    QVERIFY(r.active);
    // Every field full to its capacity, each beginning with a letter of its own.
    TSchedaArticolo card;
    for (int i = 0; i < NumeroCampi; ++i)
        card.setText(static_cast<Campo>(i), QChar(u'A' + i) + QString(CampiScheda()[i].capacita - 1, u'9'));
    ArchiveBuilder().add(card).add(card).write(r.t.folder());

    // Typing leaves the focus and the cursor at the end of the notes, the state from which a box
    // is most likely to go on showing its tail.
    r.box("txtNote")->setFocus();
    QTest::keyClicks(r.box("txtNote"), QStringLiteral("nota"));
    for (const char* command : {"cmdPrimo", "cmdAvanti"}) {
        r.click(command);
        for (int i = 0; i < NumeroCampi; ++i) {
            QLineEdit* box = r.box(CampiScheda()[i].box);
            QCOMPARE(box->text().front(), QChar(u'A' + i));
            // QLineEdit::setText leaves the cursor at the end, and a text longer than the box then
            // scrolls to its last part. The register has to bring the cursor back to 0 after
            // filling a box, including the one with the focus.
            QCOMPARE(box->cursorPosition(), 0);
        }
    }
}

void TestTfrmArticoli::qrSymbolFollowsTheDescription()
{
    Register r;
    QVERIFY(r.active);
    r.fillRequired(QStringLiteral("Q"));
    // The outer blanks are dropped from the symbol, while the comma, the accent and the inner
    // spaces stay.
    r.box("txtDescrizione")->setText(QStringLiteral("  Vite inox, più corta  "));
    QCOMPARE(r.qrText(), QString()); // typing alone does not change the symbol
    r.click("btnCreaQR");
    QCOMPARE(r.qrText(), QStringLiteral("Vite inox, più corta"));
    r.box("txtDescrizione")->setText(QStringLiteral("Dado M8"));
    // Saving renews the symbol as well, so a stored card and its symbol do not differ when the
    // button was not pressed after the last edit.
    r.click("btnSalva");
    QCOMPARE(r.qrText(), QStringLiteral("Dado M8"));
}

void TestTfrmArticoli::guardKeepsTheCard_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("obstacle");
    // Two obstacles times five commands make ten rows. The eleventh, with a position past the end
    // of the archive, concerns saving alone.
    for (const char* obstacle : {"folder in place of the archive", "missing program folder"}) {
        for (const char* command :
             {"cmdPrimoClick", "cmdUltimoClick", "cmdAvantiClick", "cmdIndietroClick", "btnSalvaClick"})
            QTest::addRow("%s: %s", obstacle, command) << command << obstacle;
    }
    QTest::addRow("position beyond the archive: btnSalvaClick") << "btnSalvaClick"
                                                                << "short archive";
}

void TestTfrmArticoli::guardKeepsTheCard()
{
    QFETCH(QString, command);
    QFETCH(QString, obstacle);
    Register r;
    QVERIFY(r.active);
    // A folder at the archive's path cannot be opened as a file. In the second case the context is
    // changed after the window was built, so the command must look up the program folder when it
    // runs. In the last case the archive can be opened but has 2 cards, and the card shown claims
    // position 7.
    if (obstacle == u"folder in place of the archive")
        QVERIFY(QDir().mkdir(PercorsoArchivio(r.t.folder())));
    else if (obstacle == u"missing program folder")
        r.t.ctx.programFolder = r.t.folder() + QStringLiteral("assente/");
    else
        ArchiveBuilder().addSamples(2).write(r.t.folder());
    r.window->MostraScheda(ArchiveBuilder::sampleCard(7), 7);
    // An edit that has not been saved, which must survive the failed command along with the code
    // and the position.
    r.box("txtNote")->setText(QStringLiteral("modificata"));

    runCommand(r.window, command);

    // Exactly one warning: a command that fails must not go on and report success or an empty
    // archive too.
    QCOMPARE(r.t.messages.shown.size(), 1);
    QCOMPARE(r.t.messages.last().kind, Kind::Warning);
    QCOMPARE(r.t.messages.last().caption, kInaccessibile);
    QCOMPARE(r.t.messages.last().text, kInaccessibileText);
    QCOMPARE(r.position(), QStringLiteral("7"));
    QCOMPARE(r.text("txtCodice"), QStringLiteral("ART-00007"));
    QCOMPARE(r.text("txtNote"), QStringLiteral("modificata"));
}

void TestTfrmArticoli::guardWithoutWritePermission()
{
    // File permissions do not stop root, so the obstacles set up below would have no effect.
    if (::geteuid() == 0)
        QSKIP("root writes into read-only files and folders");
    Register r;
    QVERIFY(r.active);
    ArchiveBuilder().addSamples(1).write(r.t.folder());
    const QString archive = PercorsoArchivio(r.t.folder());
    // Browsing opens the archive for writing too, so a file that can only be read is already
    // refused.
    QVERIFY(QFile::setPermissions(archive, QFile::ReadOwner));
    r.click("cmdPrimo"); // a read-only archive cannot be browsed either
    QCOMPARE(r.t.messages.last().caption, kInaccessibile);
    QCOMPARE(r.position(), QString());

    // The archive goes first, while the folder still allows it; deleting a file needs write
    // permission on its folder. After that the folder can be listed and entered, but no new
    // archive can be created in it.
    QVERIFY(QFile::remove(archive));
    QVERIFY(QFile::setPermissions(r.t.folder(), QFile::ReadOwner | QFile::ExeOwner));
    r.fillRequired(QStringLiteral("R"));
    r.click("btnSalva");
    QCOMPARE(r.t.messages.last().caption, kInaccessibile);
    QCOMPARE(r.position(), QString());
    // Given back because nothing in the folder can be created or deleted without it.
    QVERIFY(QFile::setPermissions(r.t.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestTfrmArticoli::infoLine()
{
    Register r;
    QVERIFY(r.active);
    // Large enough for the whole panel, which the small offscreen screen would cut.
    r.window->setWindowState(Qt::WindowNoState);
    r.window->resize(1100, 760);
    // Leaving the maximised state and resizing may take effect later, so the size is waited for
    // before the mouse is moved to positions inside the widgets.
    QTRY_COMPARE(r.window->size(), QSize(1100, 760));
    auto* info = r.window->findChild<QLabel*>(QStringLiteral("lblInfo"));
    auto over = [&](const char* name) {
        QWidget* w = r.window->findChild<QWidget*>(QString::fromLatin1(name));
        // The point (2, 2) lies just inside the widget's corner; processing the events lets the
        // window react before the label is read.
        QTest::mouseMove(w, QPoint(2, 2));
        QCoreApplication::processEvents();
    };
    over("btnSalva");
    QCOMPARE(info->text(), QStringLiteral("Salva o aggiorna la scheda."));
    // These three have no hint of their own and must not clear the last one shown. The save hint
    // set before them is what makes that visible.
    over("txtCodice");
    over("lblPosizione");
    over("barCodiceQR");
    QCOMPARE(info->text(), QStringLiteral("Salva o aggiorna la scheda.")); // left alone
    over("cmdUltimo");
    QCOMPARE(info->text(), QStringLiteral("Visualizza l'ultima scheda in archivio"));
    // Unlike the boxes, a section's background empties the line. The same is checked for the
    // panel's background further down, after another button has put a text there to be removed.
    over("sfoSezione03");
    QCOMPARE(info->text(), QString());
    over("btnCreaQR");
    QCOMPARE(info->text(), QStringLiteral("Crea il codice QR contenente il testo della descrizione."));
    over("shpSfondo");
    QCOMPARE(info->text(), QString());
}

void TestTfrmArticoli::panelStaysCentred()
{
    Register r;
    QVERIFY(r.active);
    r.window->setWindowState(Qt::WindowNoState);
    auto* panel = r.window->findChild<QWidget*>(QStringLiteral("panContainer"));
    const struct
    {
        QSize window;
        QPoint panel;
    } rows[] = {
        // clang-format off
        {{1600, 1000}, {800 - 497, 500 - 346}},
        {{1017, 713}, {508 - 497, 356 - 346}},
        {{801, 601}, {400 - 497, 300 - 346}}, // smaller than the panel: cut on both sides
        // clang-format on
    };
    for (const auto& row : rows) {
        r.window->resize(row.window);
        // The resize is waited for, since the panel is placed according to the size the window
        // really has.
        QTRY_COMPARE(r.window->size(), row.window);
        QCOMPARE(panel->pos(), row.panel);
        QCOMPARE(panel->size(), QSize(994, 692));
    }
}

void TestTfrmArticoli::tabOrder()
{
    Register r;
    QVERIFY(r.active);
    // The first box comes again at the end to show that the chain closes: 27 names and 26 presses
    // of Tab. Of the buttons only btnValore and btnCreaQR are in it; the scan box is not in it
    // either.
    const QStringList expected{
        "txtCodice", "txtTipologia", "txtMarca",  "txtCollocazione", "txtFornitore", "txtCodFisc", "txtIva",
        "txtTel",    "txtCel",       "txtEmail",  "txtPec",          "txtGiacenza",  "txtUM",      "txtCosto",
        "txtAvviso", "txtValore",    "btnValore", "txtDescrizione",  "btnCreaQR",    "txtRigo01",  "txtRigo02",
        "txtRigo03", "txtRigo04",    "txtRigo05", "txtRigo06",       "txtNote",      "txtCodice"};
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        // The key goes to whichever widget has the focus at that moment, as it would from a
        // keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void TestTfrmArticoli::closingShowsTheLauncher()
{
    Register r;
    QVERIFY(r.active);
    auto* launcher = r.t.windows.create<QWidget>(WindowRegistry::Role::MainLevel);
    // A plain widget stands in for the launcher, and the link the register calls on closing is
    // replaced with one that shows it.
    r.t.ctx.links.showLauncher = [&r, launcher] { r.t.windows.showMainLevel(launcher); };
    r.click("btnEsci");
    QVERIFY(launcher->isVisible());
    QVERIFY(!r.window->isVisible());
    // The register is shown again before the second way of closing it, so its disappearance can be
    // attributed to the close box.
    r.t.windows.showMainLevel(r.window);
    r.window->close(); // the close box does the same
    QVERIFY(launcher->isVisible());
    QVERIFY(!r.window->isVisible());
}

void TestTfrmArticoli::taxChecksOpenTheirDialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("fiscal code") << "cmdCodFisc"
                                 << "txtCodFisc"
                                 << "RSSMRA80A01H501U"
                                 << "TfrmCodFisc";
    // The same button opens a different dialog for a code made of digits: eleven digits go to the
    // VAT check. The trailing blank shows that the text is trimmed before it is passed on.
    QTest::newRow("numeric fiscal code") << "cmdCodFisc"
                                         << "txtCodFisc"
                                         << "01234567890 "
                                         << "TfrmIva";
    // Four digits are too few for a VAT number, but the dialog opens all the same; the length does
    // not matter at this point.
    QTest::newRow("VAT number") << "cmdIva"
                                << "txtIva"
                                << "0123"
                                << "TfrmIva";
}

void TestTfrmArticoli::taxChecksOpenTheirDialogs()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, dialog);
    Register r;
    QVERIFY(r.active);
    r.box(box.toLatin1().constData())->setText(text);
    QString opened, code;
    // Queued before the click, which does not return while the modal dialog is open. The name and
    // the code are copied first, and closing the dialog then lets the click return. A failed check
    // in here leaves just the lambda; the comparisons below would then find empty strings.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        opened = modal->objectName();
        code = modal->findChild<QLineEdit*>(QStringLiteral("txtCodice"))->text();
        modal->close();
    });
    r.click(button.toLatin1().constData());
    QCOMPARE(opened, dialog);
    QCOMPARE(code, TrimBlanks(text));
}

void TestTfrmArticoli::scanOpensTheCardOfTheDescription()
{
    Register r;
    // The descriptions are close to one another on purpose: card 2 is the beginning of card 1, and
    // card 3 differs from card 1 only in its capitals.
    ArchiveBuilder()
        .add({{Campo::Codice, "A-1"}, {Campo::Descrizione, "Vite M4 inox"}})
        .add({{Campo::Codice, "A-2"}, {Campo::Descrizione, "Vite M4"}})
        .add({{Campo::Codice, "A-3"}, {Campo::Descrizione, "vite m4 inox"}})
        .add({{Campo::Codice, "A-4"}, {Campo::Descrizione, "Pinza à becchi lunghi"}})
        .write(r.t.folder());
    QLineEdit* scan = r.box("txtScansione");
    // F2 reaches the box from anywhere in the register.
    r.box("txtCodice")->setFocus();
    QTest::keyClick(r.window, Qt::Key_F2);
    QTRY_VERIFY(scan->hasFocus());

    // A scanner types the symbol's text and Enter. The box keeps what it is given: no upper
    // case, no cut, no Enter chain.
    r.scan(QStringLiteral("  Vite M4 inox "));
    // The blanks around the reading are ignored and card 1 opens. The box is then empty and keeps
    // the focus, ready for the next reading.
    QCOMPARE(r.position(), QStringLiteral("1"));
    QCOMPARE(r.text("txtCodice"), QStringLiteral("A-1"));
    QCOMPARE(r.qrText(), QStringLiteral("Vite M4 inox"));
    QVERIFY(scan->text().isEmpty());
    QVERIFY(scan->hasFocus());
    QVERIFY(r.t.messages.shown.isEmpty());

    // Exact but for the blanks at both ends: case counts.
    const struct
    {
        const char* scanned;
        const char* position;
    } cases[] = {// The symbol's UTF-8 bytes taken by the scanner for Latin-1 characters.
                 {"Pinza \u00C3\u00A0 becchi lunghi", "4"},
                 {"vite m4 inox", "3"},
                 {"Vite M4", "2"}};
    // The first reading has the two characters that the UTF-8 bytes of "à" give in Latin-1; the
    // register must turn them back to find card 4. "Vite M4" must open card 2 and not card 1,
    // which merely begins with it.
    for (const auto& c : cases) {
        r.scan(QString::fromUtf8(c.scanned));
        QCOMPARE(r.position(), QString::fromLatin1(c.position));
    }

    // None: the message, and the card shown stays.
    r.scan(QStringLiteral("Vite M5"));
    // Position 2 comes from the last reading of the loop above; a reading without a match must not
    // disturb it.
    QCOMPARE(r.position(), QStringLiteral("2"));
    QCOMPARE(r.t.messages.shown.size(), 1);
    QCOMPARE(r.t.messages.last().kind, Kind::Warning);
    QCOMPARE(r.t.messages.last().text, QStringLiteral("Nessuna scheda con questa descrizione"));

    // Blanks only: nothing happens. The small button reaches the box too.
    r.box("txtCodice")->setFocus();
    r.click("btnScansione");
    QTRY_VERIFY(scan->hasFocus());
    r.scan(QStringLiteral("   "));
    // Still the one message from before: blanks are not searched for, so they are not reported as
    // missing either.
    QCOMPARE(r.t.messages.shown.size(), 1);
}

void TestTfrmArticoli::scanOfSeveralCardsListsThemToChoose()
{
    Register r;
    ArchiveBuilder()
        .add({{Campo::Codice, "B-1"}, {Campo::Descrizione, "Tassello 8"}})
        .add({{Campo::Codice, "A-2"}, {Campo::Descrizione, "Altro"}})
        .add({{Campo::Codice, "A-3"}, {Campo::Descrizione, "Tassello 8"}})
        .write(r.t.folder());
    QStringList listed;
    // The dialog opens inside the scan call and blocks it, so the choice is queued beforehand. If
    // no dialog appears, the list stays empty and the comparison after the scan fails.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        listed = listdriver::codes(dialog);
        // The second line is card 1 (lines are sorted by code); a double-click opens it.
        listdriver::doubleClick(dialog, 1);
    });
    r.scan(QStringLiteral("Tassello 8"));
    // Cards 1 and 3 match, and sorting by code puts A-3 before B-1, the reverse of their order in
    // the archive. The double-clicked second line must therefore open card 1; taking the line
    // number for a position in the archive would open the wrong card.
    QCOMPARE(listed, (QStringList{QStringLiteral("A-3"), QStringLiteral("B-1")}));
    QCOMPARE(r.position(), QStringLiteral("1"));
    QCOMPARE(r.text("txtCodice"), QStringLiteral("B-1"));
}

VELMORA_GUI_TEST_MAIN(TestTfrmArticoli)
#include "test_tfrmarticoli.moc"
