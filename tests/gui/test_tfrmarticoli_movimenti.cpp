// The register and the movement ledger: what a save records, the below-minimum warning, and
// another workstation changing the card on screen.
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "platform/colors.h"
#include "register/tfrmarticoli.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"
#include "support/guitest.h"
#include "support/shownregister.h"
#include "support/testcontext.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using Kind = FakeMessages::Kind;

namespace {

// Builds a card whose fixed fields are the same in every test, so only code, stock and warning
// level vary. The cost stays at 2,00, which makes the expected stock value easy to check: 1510
// pieces give 3020,00. The note is left out, so a test that needs one sets it itself.
TSchedaArticolo cardWith(const QString& code, const QString& stock, const QString& warning)
{
    return ArchiveBuilder::card({{Campo::Codice, code},
                                 {Campo::Tipologia, QStringLiteral("Vite")},
                                 {Campo::Marca, QStringLiteral("Inox")},
                                 {Campo::Descrizione, QStringLiteral("Vite ") + code},
                                 {Campo::Giacenza, stock},
                                 {Campo::Avviso, warning},
                                 {Campo::Costo, QStringLiteral("2,00")}});
}

// Fixture for one test: a test context with its own archive folder, and the register window opened
// on it. The helpers either drive the window through its widgets' object names or read back what
// is stored on disk, so a test can compare the two.
struct Register
{
    // Cards take positions in list order, counted from 1: the first card given is the one read by
    // card(1) and history(1).
    explicit Register(std::initializer_list<TSchedaArticolo> cards)
    {
        ArchiveBuilder builder;
        for (const auto& c : cards)
            builder.add(c);
        // The archive must be on disk before the window is shown, because the register opens on
        // the contents of this folder.
        builder.write(t.folder());
        window = ShowRegister(t);
    }
    // The name must be the objectName of an existing child: findChild returns null for anything
    // else, and callers use the result directly. The tests check window before the first call for
    // the same reason.
    QLineEdit* box(const char* name) const { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QLabel* label(const char* name) const { return window->findChild<QLabel*>(QString::fromLatin1(name)); }
    void click(const char* name) const
    {
        QTest::mouseClick(window->findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    // Opens the archive again on each call, so the result is what a save really stored and not
    // what the window holds in memory.
    TSchedaArticolo card(int p) const
    {
        Archivio a = ApriArchivio(t.folder());
        return LeggiScheda(a, p);
    }
    // Movements come back newest first: after "+5" and then "-3", index 0 is the -3 and index 1 is
    // the 5.
    std::vector<Movement> history(int p) const { return Ledger::openForReading(t.folder()).history(p); }

    // Opens "+" or "-", fills the dialog with steps and applies it.
    void stockDialog(const char* command, const std::function<void(QWidget*)>& steps) const
    {
        bool ran = false;
        // The timer is queued before the click because the click opens a modal dialog and does not
        // return until that dialog closes. The zero delay lets the lambda run inside the dialog's
        // own event loop, where it can fill in the fields and press btnApplica. Queued after the
        // click, it would come too late and the test would hang.
        QTimer::singleShot(0, window, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ran = true;
                steps(modal);
                QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("btnApplica")), Qt::LeftButton);
            }
        });
        click(command);
        // Catches the case where no modal dialog was up when the timer fired. A failing QVERIFY
        // marks the running test as failed but returns only from this helper.
        QVERIFY(ran);
    }

    TestContext t;
    TfrmArticoli* window = nullptr;
};

// Clears whatever the dialog proposed, then sends real key presses, so validators and edit signals
// act as they do for a user. A plain setText would bypass the validator and would not emit
// textEdited.
void typeInto(QWidget* dialog, const char* name, const QString& text)
{
    auto* box = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    box->clear();
    QTest::keyClicks(box, text);
}

// What another workstation does, in a process of its own.
bool Elsewhere(const std::function<void()>& work)
{
    // An exception is turned into false inside the other process, so failed work reaches the
    // caller as a result that QVERIFY can check.
    return RunInOtherProcess([&](QString*) {
               try {
                   work();
                   return true;
               } catch (const std::exception&) {
                   return false;
               }
           })
        .ok;
}

// Loads 10 pieces on the card at position 1 with the note "collega", so a stored stock of 1500
// becomes 1510. The tests later recognise the movement by that note.
bool LoadElsewhere(const QString& folder)
{
    return Elsewhere(
        [&] { Ledger::openForWriting(folder).moveStock(1, 10, ReasonSupplierLoad, QStringLiteral("collega")); });
}

// Waits for the register's next look at the archive (every two seconds).
constexpr int kPollWait = 3 * TfrmArticoli::kIntervalloSorveglianza;

// Text expected in lblInfo after a save that combined this window's edits with a change stored by
// another workstation.
const QString kMerged = QStringLiteral("Scheda aggiornata anche da un'altra postazione: modifiche unite");

} // namespace

// Each test slot builds its own Register, so no archive, ledger or window state passes from one
// test to the next.
class TestTfrmArticoliMovimenti : public QObject
{
    Q_OBJECT
private slots:
    void stockDialogsRecordTheirReasonAndNote();
    void stockTypedInTheBoxIsAnAdjustment();
    void newCardRecordsItsInitialStock();
    void belowMinimumWarning();
    void damagedLedgerRefusesOnlyStockChanges();
    void aCardChangedElsewhereIsReloadedWhenNothingIsEdited();
    void aLoadAppliedToTheStockAnotherWorkstationMoved();
    // Qt Test pairs this slot with the test of the same name without "_data" and runs that test
    // once per row.
    void aFieldBothChangedIsTheUsersChoice_data();
    void aFieldBothChangedIsTheUsersChoice();
    void aStockPastItsFieldIsRefused();
};

void TestTfrmArticoliMovimenti::stockDialogsRecordTheirReasonAndNote()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("10"), QStringLiteral("0"))};
    QVERIFY(r.window);
    r.click("cmdPrimo");

    // "+" with a chosen reason and a note, then "-" with its default reason: two movements.
    r.stockDialog("cmdAggiungi", [](QWidget* dialog) {
        // The proposed reason has to be checked before the lines below replace it with "Reso".
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("cmbCausale"))->currentText(),
                 QStringLiteral("Carico da fornitore"));
        typeInto(dialog, "txtQuant", QStringLiteral("5"));
        dialog->findChild<QComboBox*>(QStringLiteral("cmbCausale"))->setCurrentText(QStringLiteral("Reso"));
        typeInto(dialog, "txtNota", QStringLiteral("cliente Rossi"));
    });
    // The reason is left untouched, so the default one must end up in the ledger. The stock goes
    // 10 + 5 - 3 = 12.
    r.stockDialog("cmdSottrai", [](QWidget* dialog) { typeInto(dialog, "txtQuant", QStringLiteral("3")); });
    QCOMPARE(r.box("txtGiacenza")->text(), QStringLiteral("12"));
    QVERIFY(r.history(1).empty()); // nothing is recorded before the save

    r.click("btnSalva");
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Aggiornamento scheda completato"));
    QCOMPARE(r.card(1).text(Campo::Giacenza), QStringLiteral("12"));
    const auto history = r.history(1);
    QCOMPARE(history.size(), std::size_t(2));
    QCOMPARE(history[1].reason, QStringLiteral("Reso"));
    QCOMPARE(history[1].note, QStringLiteral("cliente Rossi"));
    QCOMPARE(history[1].quantity, 5);
    QCOMPARE(history[0].reason, QStringLiteral("Scarico per vendita"));
    QCOMPARE(history[0].quantity, -3);
    QCOMPARE(history[0].stockAfter, 12);

    // Saved once: saving again records nothing more.
    r.click("btnSalva");
    QCOMPARE(r.history(1).size(), std::size_t(2));
}

// A stock typed by hand replaces the pending dialog movement: the save records a single
// adjustment, not the load of 5 followed by a correction.
void TestTfrmArticoliMovimenti::stockTypedInTheBoxIsAnAdjustment()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("10"), QStringLiteral("0"))};
    QVERIFY(r.window);
    r.click("cmdPrimo");
    r.stockDialog("cmdAggiungi", [](QWidget* dialog) { typeInto(dialog, "txtQuant", QStringLiteral("5")); });
    r.box("txtGiacenza")->setText(QStringLiteral("4")); // typed over the dialog's result
    r.click("btnSalva");
    const auto history = r.history(1);
    QCOMPARE(history.size(), std::size_t(1));
    QCOMPARE(history[0].reason, QStringLiteral("Rettifica inventariale"));
    // The quantity is measured from the stored stock, not from the 15 the dialog had left in the
    // box: 4 - 10 = -6.
    QCOMPARE(history[0].quantity, -6);
}

void TestTfrmArticoliMovimenti::newCardRecordsItsInitialStock()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("10"), QStringLiteral("0"))};
    QVERIFY(r.window);
    r.click("cmdPrimo");
    // The duplicate keeps the code A-1 but is saved at position 2, so the movements of the two
    // cards are told apart by position and not by code.
    r.click("btnDuplica");
    r.box("txtGiacenza")->setText(QStringLiteral("7"));
    r.click("btnSalva");
    QCOMPARE(r.label("lblPosizione")->text(), QStringLiteral("2"));
    const auto history = r.history(2);
    QCOMPARE(history.size(), std::size_t(1));
    QCOMPARE(history[0].reason, QStringLiteral("Giacenza iniziale"));
    // A new card has no earlier stock, so the whole 7 is recorded as its first movement.
    QCOMPARE(history[0].quantity, 7);
    QCOMPARE(history[0].code, QStringLiteral("A-1"));
    // The card that was copied keeps its empty history.
    QVERIFY(r.history(1).empty());
}

void TestTfrmArticoliMovimenti::belowMinimumWarning()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("3"), QStringLiteral("5")),
               cardWith(QStringLiteral("B-2"), QStringLiteral("6"), QStringLiteral("5"))};
    QVERIFY(r.window);
    // The warning shows in two places, the background of the stock box and the "sottoscorta"
    // property of its caption. The result is true only when both are on; a disagreement is logged
    // and gives false.
    auto warned = [&] {
        const QColor box = r.box("txtGiacenza")->palette().color(QPalette::Base);
        const bool caption = r.label("lblGiacenza")->property("sottoscorta").toBool();
        if ((box == velmora::colors::BelowMinimum) != caption)
            qWarning() << "box and caption disagree";
        return caption && box == velmora::colors::BelowMinimum;
    };
    QLabel* info = r.label("lblInfo");

    r.click("cmdPrimo");
    QVERIFY(warned());
    QCOMPARE(info->text(), QStringLiteral("Sottoscorta: giacenza 3, avviso a 5"));
    QCOMPARE(r.label("lblGiacenza")->palette().color(QPalette::WindowText), QColor(0xC0, 0, 0));

    r.click("cmdAvanti");
    // Stock 6 is above its level of 5, and moving to this card must also clear the text left by
    // the previous one.
    QVERIFY(!warned());
    QCOMPARE(info->text(), QString());

    // Live while the stock is edited: at the level it warns, above it does not.
    r.box("txtGiacenza")->setText(QStringLiteral("5"));
    QVERIFY(warned());
    QCOMPARE(info->text(), QStringLiteral("Sottoscorta: giacenza 5, avviso a 5"));
    // The warning follows the level as well as the stock: with 5 in stock, lowering the level from
    // 5 to 4 ends it.
    r.box("txtAvviso")->setText(QStringLiteral("4"));
    QVERIFY(!warned());

    // A new card (0 and 0) is not in stock yet: no warning.
    r.click("btnNuovo");
    QVERIFY(!warned());
    QCOMPARE(info->text(), QString());
}

void TestTfrmArticoliMovimenti::damagedLedgerRefusesOnlyStockChanges()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("10"), QStringLiteral("0"))};
    QVERIFY(r.window);
    // Plain text in place of a database, so the ledger cannot be opened. It is written with the
    // window already up, and kept in a variable for the byte comparison at the end.
    const QByteArray damaged = QByteArray("non è un database ").repeated(64);
    QFile file(Ledger::path(r.t.folder()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    r.click("cmdPrimo");
    r.box("txtNote")->setText(QStringLiteral("nota nuova"));
    // Only the note differs from the stored card, so no movement is due and the save goes through
    // despite the damaged ledger.
    r.click("btnSalva");
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Aggiornamento scheda completato"));
    QCOMPARE(r.card(1).text(Campo::Note), QStringLiteral("nota nuova"));

    r.box("txtGiacenza")->setText(QStringLiteral("11"));
    r.box("txtNote")->setText(QStringLiteral("altra nota"));
    // This save carries a stock change and a note together. It is refused as a whole: the checks
    // below find the old stock of 10 and also the earlier note, so the card is never half written.
    r.click("btnSalva");
    QCOMPARE(r.t.messages.last().kind, Kind::Warning);
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Registro movimenti non disponibile"));
    QVERIFY(r.t.messages.last().text.startsWith(
        QStringLiteral("Attenzione: il registro dei movimenti di magazzino (Movimenti_Magazzino.db) è danneggiato")));
    QCOMPARE(r.card(1).text(Campo::Giacenza), QStringLiteral("10"));
    QCOMPARE(r.card(1).text(Campo::Note), QStringLiteral("nota nuova"));
    QCOMPARE(r.box("txtGiacenza")->text(), QStringLiteral("11")); // the user's edits stay on screen
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The damaged file must be left byte for byte as it was, neither repaired nor replaced by an
    // empty ledger.
    QCOMPARE(file.readAll(), damaged);
}

void TestTfrmArticoliMovimenti::aCardChangedElsewhereIsReloadedWhenNothingIsEdited()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("1500"), QStringLiteral("0"))};
    QVERIFY(r.window);
    r.click("cmdPrimo");
    // The load comes after the card is on screen with 1500, so 1510 can only appear through the
    // register's periodic look at the archive.
    QVERIFY(LoadElsewhere(r.t.folder()));
    QTRY_COMPARE_WITH_TIMEOUT(r.box("txtGiacenza")->text(), QStringLiteral("1510"), kPollWait);
    // The value is refreshed along with the stock: 1510 pieces at 2,00 each.
    QCOMPARE(r.box("txtValore")->text(), QStringLiteral("3020,00"));
    QCOMPARE(r.label("lblInfo")->text(), QStringLiteral("Scheda ricaricata: modificata da un'altra postazione"));
    // With no edits at risk the reload is silent, and the bar that announces a change made
    // elsewhere stays hidden.
    QVERIFY(!r.window->findChild<QWidget*>(QStringLiteral("panModificata"))->isVisible());
}

// The case of the report: 1500 on screen, 1510 stored by a colleague, "+5" here: 1515 and both
// movements, each with its own reason and note.
void TestTfrmArticoliMovimenti::aLoadAppliedToTheStockAnotherWorkstationMoved()
{
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("1500"), QStringLiteral("0"))};
    QVERIFY(r.window);
    r.click("cmdPrimo");
    // The edit is made before the other workstation's load, so the register finds the changed card
    // while it has unsaved work and must not reload over it.
    r.stockDialog("cmdAggiungi", [](QWidget* dialog) {
        typeInto(dialog, "txtQuant", QStringLiteral("5"));
        typeInto(dialog, "txtNota", QStringLiteral("DDT 9"));
    });
    QVERIFY(LoadElsewhere(r.t.folder()));
    auto* bar = r.window->findChild<QWidget*>(QStringLiteral("panModificata"));
    // Waiting for the bar makes sure the register has noticed the change before the save is tried.
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), kPollWait);
    QCOMPARE(r.window->findChild<QLabel*>(QStringLiteral("lblModificata"))->text(),
             QStringLiteral("La scheda è stata modificata da un'altra postazione"));
    QCOMPARE(r.box("txtGiacenza")->text(), QStringLiteral("1505")); // the user's edits stay

    r.click("btnSalva");
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Aggiornamento scheda completato"));
    // The save applies the movement of +5 to the stock now stored, 1510 + 5 = 1515. Writing the
    // 1505 shown on screen would lose the colleague's 10 pieces.
    QCOMPARE(r.card(1).text(Campo::Giacenza), QStringLiteral("1515"));
    QCOMPARE(r.box("txtGiacenza")->text(), QStringLiteral("1515"));
    QCOMPARE(r.label("lblInfo")->text(), kMerged);
    QVERIFY(!bar->isVisible());
    const auto history = r.history(1);
    QCOMPARE(history.size(), std::size_t(2));
    QCOMPARE(history[1].note, QStringLiteral("collega"));
    QCOMPARE(history[1].stockAfter, 1510);
    QCOMPARE(history[0].reason, QStringLiteral("Carico da fornitore"));
    QCOMPARE(history[0].note, QStringLiteral("DDT 9"));
    QCOMPARE(history[0].quantity, 5);
    QCOMPARE(history[0].stockAfter, 1515);
}

void TestTfrmArticoliMovimenti::aFieldBothChangedIsTheUsersChoice_data()
{
    // The keyboard alone: space on the other workstation's value chooses it, Enter saves, Esc cancels.
    QTest::addColumn<bool>("chooseStored");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("stored");
    QTest::newRow("keep the other workstation's") << true << int(Qt::Key_Return) << QStringLiteral("dalla cassa");
    QTest::newRow("keep mine") << false << int(Qt::Key_Return) << QStringLiteral("dal magazzino");
    // The stored value is chosen before Esc, which shows that cancelling discards the choice too.
    // The archive still holds "dalla cassa" because the other workstation had already saved it.
    QTest::newRow("cancel") << true << int(Qt::Key_Escape) << QStringLiteral("dalla cassa");
}

void TestTfrmArticoliMovimenti::aFieldBothChangedIsTheUsersChoice()
{
    QFETCH(bool, chooseStored);
    QFETCH(int, key);
    QFETCH(QString, stored);
    const bool saved = key != Qt::Key_Escape;
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("1500"), QStringLiteral("0"))};
    QVERIFY(r.window);
    r.click("cmdPrimo");
    r.box("txtNote")->setText(QStringLiteral("dal magazzino"));
    const QString folder = r.t.folder();
    QVERIFY(Elsewhere([&] {
        TSchedaArticolo card = ReadOneCard(folder, 1);
        // Both copies start equal to the stored card and only edit.card gets the new note, so the
        // note is the single field this edit changes.
        CardEdit edit{1, card, card, {}, {}, {}, {}};
        edit.card.setText(Campo::Note, QStringLiteral("dalla cassa"));
        Ledger::openForWriting(folder).saveEdit(edit);
    }));

    // The lambda only collects what it sees, and the checks run after the click. A failing check
    // inside it would return early and leave the dialog open, with the save still waiting on it.
    QString asked, storedWhileAsked, title, theirs, mine;
    // Same arrangement as in stockDialog: queued first, run inside the event loop of the dialog
    // that the save opens.
    QTimer::singleShot(0, r.window, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        asked = dialog->objectName();
        storedWhileAsked = r.card(1).text(Campo::Note);
        if (auto* box = dialog->findChild<QGroupBox*>())
            title = box->title();
        auto* other = dialog->findChild<QRadioButton*>(QStringLiteral("optArchivio0"));
        auto* own = dialog->findChild<QRadioButton*>(QStringLiteral("optMio0"));
        if (other && own) {
            theirs = other->text();
            mine = own->text();
            if (chooseStored)
                QTest::keyClick(other, Qt::Key_Space);
        }
        QTest::keyClick(dialog, static_cast<Qt::Key>(key));
        if (dialog->isVisible())
            static_cast<QDialog*>(dialog)->done(QDialog::Rejected); // never left waiting
    });
    // Drops earlier messages, so the checks below see only what this save shows, including nothing
    // at all when it is cancelled.
    r.t.messages.clear();
    r.click("btnSalva");
    QCOMPARE(asked, QStringLiteral("TfrmConflitti"));
    QCOMPARE(storedWhileAsked, QStringLiteral("dalla cassa")); // nothing written while the user decides
    QCOMPARE(title, QStringLiteral("Note"));
    QVERIFY(theirs.contains(u"dalla cassa"));
    QVERIFY(mine.contains(u"dal magazzino"));
    QCOMPARE(r.card(1).text(Campo::Note), stored);
    if (saved) {
        QCOMPARE(r.t.messages.last().caption, QStringLiteral("Aggiornamento scheda completato"));
        QCOMPARE(r.box("txtNote")->text(), stored);
        QCOMPARE(r.label("lblInfo")->text(), kMerged);
    } else {
        // Cancelling is silent: neither a completion message nor a warning appears.
        QVERIFY(r.t.messages.shown.isEmpty());
        QCOMPARE(r.box("txtNote")->text(), QStringLiteral("dal magazzino")); // the edit stays on screen
    }
    // Both sides changed only the note, so neither save leaves a movement in the ledger.
    QVERIFY(r.history(1).empty());
}

void TestTfrmArticoliMovimenti::aStockPastItsFieldIsRefused()
{
    // Ten nines still fit the card's stock field; one more piece makes eleven digits.
    Register r{cardWith(QStringLiteral("A-1"), QStringLiteral("9999999999"), QStringLiteral("0"))};
    QVERIFY(r.window);
    r.click("cmdPrimo");
    const TSchedaArticolo before = r.card(1);
    r.stockDialog("cmdAggiungi", [](QWidget* dialog) { typeInto(dialog, "txtQuant", QStringLiteral("1")); });
    // The dialog and the box accept the larger number; the limit is enforced when saving.
    QCOMPARE(r.box("txtGiacenza")->text(), QStringLiteral("10000000000"));
    r.click("btnSalva");
    QCOMPARE(r.t.messages.last().kind, Kind::Warning);
    QCOMPARE(r.t.messages.last().caption, QStringLiteral("Dati non validi"));
    QVERIFY(r.t.messages.last().text.startsWith(
        QStringLiteral("Attenzione: la giacenza 10000000000 non sta nel campo della scheda")));
    // Compares the whole record, so a refused save may not alter any other field either. The empty
    // history below shows that no movement was recorded without its card.
    QCOMPARE(r.card(1).data(), before.data());
    QVERIFY(r.history(1).empty());
}

// The .moc file is included after this line because the Q_OBJECT class is defined in a source
// file, not in a header, and its generated code must be compiled here.
VELMORA_GUI_TEST_MAIN(TestTfrmArticoliMovimenti)
#include "test_tfrmarticoli_movimenti.moc"
