// Two copies of the program on one program folder: what one stores while the other changes the
// same card. The other copy is a real second process writing through the core.
#include "archive/archivio.h"
#include "archive/cardchange.h"
#include "ledger/ledger.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"
#include "support/ledgeragreement.h"
#include "transfer/csvimport.h"
#include "transfer/importwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One ledger movement as a test expects to find it. Quantities are signed: a load is positive, an
// unload or a downward correction negative. The texts are plain literals so that the tables below
// stay short; expectMovements reads them as UTF-8.
struct ExpectedMovement
{
    std::int64_t quantity;
    const char* reason;
    const char* note;
};

// Holds one temporary folder for a whole test, with a single card in position 1. The tests run a
// table of cases over that same folder, so each loop has to put the card and the ledger back to a
// known state itself.
class SharedFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The value agrees with the other two figures: 1500 pieces at 2,00 make 3000,00. The
        // starting stock of 1500 is repeated in DialogStep, in expectMovements and in the expected
        // results, so a change here has to be carried to them.
        ArchiveBuilder()
            .add({{Campo::Codice, QStringLiteral("A-1")},
                  {Campo::Tipologia, QStringLiteral("Vite")},
                  {Campo::Marca, QStringLiteral("Inox")},
                  {Campo::Descrizione, QStringLiteral("Vite M6")},
                  {Campo::Giacenza, QStringLiteral("1500")},
                  {Campo::Costo, QStringLiteral("2,00")},
                  {Campo::Valore, QStringLiteral("3000,00")}})
            .write(folder());
    }

    // The slash at the end matters, because file names are appended directly, as in folder() +
    // "articoli.csv".
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }

    TSchedaArticolo stored() const { return ReadOneCard(folder(), 1); }

    // Runs what another copy of the program does, in a process of its own.
    void elsewhere(const std::function<void(const QString& folder)>& work) const
    {
        // An exception cannot cross from one process to another, so it is caught inside the work
        // and handed back as a message with a false result.
        const ChildOutcome outcome = RunInOtherProcess([&](QString* message) {
            try {
                work(folder());
                return true;
            } catch (const std::exception& e) {
                *message = QString::fromUtf8(e.what());
                return false;
            }
        });
        // Both flags are needed: ran tells that the process did its job at all, ok that the work
        // inside it succeeded. A failure here returns from this helper only, and the test that
        // called it goes on.
        ASSERT_TRUE(outcome.ran && outcome.ok) << outcome.message.toStdString();
    }

    // Compares the whole list in order, so a missing, extra or swapped movement fails. It then
    // checks the ledger against the card, counting from the 1500 pieces the card had before any
    // movement: 1500 + 10 - 110 must give a stored stock of 1400.
    void expectMovements(const std::vector<ExpectedMovement>& expected) const
    {
        const std::vector<Movement> movements = Ledger::openForReading(folder()).movements({});
        // Stops here when the counts differ, since the loop indexes both lists by the same number.
        ASSERT_EQ(movements.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(movements[i].quantity, expected[i].quantity);
            EXPECT_EQ(movements[i].reason, QString::fromUtf8(expected[i].reason));
            EXPECT_EQ(movements[i].note, QString::fromUtf8(expected[i].note));
        }
        // Each card's movements add up to its stock.
        EXPECT_EQ(LedgerDisagreements(folder(), {1500}).join(QLatin1Char('\n')).toStdString(), "");
    }

    QTemporaryDir m_dir;
};

// Brings the stored stock from 1500 to 1510 and, at 2,00 each, the value to 3020,00, leaving one
// movement in the ledger.
void LoadElsewhere(const QString& folder)
{
    Ledger::openForWriting(folder).moveStock(1, 10, ReasonSupplierLoad, QStringLiteral("collega"));
}

void NoteElsewhere(const QString& folder)
{
    // The card is read afresh in the other process and passed twice, as read and as edited. Only
    // the note is then changed, so this save touches a single field and records no movement.
    const TSchedaArticolo card = ReadOneCard(folder, 1);
    CardEdit edit{1, card, card, {}, {}, {}, {}};
    edit.card.setText(Campo::Note, QStringLiteral("dalla cassa"));
    Ledger::openForWriting(folder).saveEdit(edit);
}

// Writes the same field as NoteElsewhere with a different text. Against that change it is a
// conflict; against LoadElsewhere, which leaves the note alone, it merges.
void SetNote(CardEdit& edit)
{
    edit.card.setText(Campo::Note, QStringLiteral("dal magazzino"));
}

// A "+" or "-" of the stock dialogs: the step, and its result in the stock box.
void DialogStep(CardEdit& edit, std::int64_t quantity, const QString& reason, const QString& note)
{
    // The step is what lets a save merge with a movement made elsewhere: +5 can be added to
    // whatever stock is stored by then, while the figure in the box only fits the stock that was
    // shown.
    edit.steps.push_back({quantity, reason, note});
    // The first step starts from the fixture's 1500 and later ones from the previous result, so +5
    // gives 1505.
    edit.stock = edit.stock.value_or(1500) + quantity;
    edit.card.setText(Campo::Giacenza, QString::number(*edit.stock));
}

// A stock typed into the box, over the one shown.
void TypeStock(CardEdit& edit)
{
    // No step is recorded, so the save has only a final figure to go by. If the stored stock has
    // moved to 1510 meanwhile, 1400 cannot be merged and the user has to choose; keeping it books
    // the difference, 1400 - 1510 = -110.
    edit.card.setText(Campo::Giacenza, QStringLiteral("1400"));
    edit.stock = 1400;
}

// The user's answer to a conflict. The test passes it on as a yes or no to "keep mine", so a row
// that expects a conflict needs KeepStored or KeepMine: None would count as keeping the stored
// text.
enum class Choice
{
    None,
    KeepStored,
    KeepMine
};

// Each way the two copies meet; the save is the register's (through the ledger's saver).
TEST_F(SharedFolderTest, ASaveMergesWithWhatAnotherCopyStoredMeanwhile)
{
    // One meeting of the two copies: other runs in the second process, mine changes the edit held
    // in memory, and the remaining fields describe the outcome, the card and the ledger once the
    // save is through.
    struct Row
    {
        const char* name;
        std::function<void(const QString&)> other;
        std::function<void(CardEdit&)> mine;
        std::optional<Campo> conflict; // the field the first save finds both changed
        Choice choice;
        const char* stock;
        const char* note;
        const char* value;
        bool othersKept; // the save says another copy's change was kept
        std::vector<ExpectedMovement> movements;
    };
    // The expected stock and value follow from the movements. In the first row the edit shows
    // 1505, but its +5 is applied to the 1510 stored by then: 1515 pieces at 2,00 are 3030,00.
    const std::vector<Row> rows = {
        {"a load in the dialog against a movement elsewhere",
         LoadElsewhere,
         [](CardEdit& e) { DialogStep(e, 5, ReasonSupplierLoad, QStringLiteral("DDT 9")); },
         std::nullopt,
         Choice::None,
         "1515",
         "",
         "3030,00",
         true,
         {{10, "Carico da fornitore", "collega"}, {5, "Carico da fornitore", "DDT 9"}}},
        {"a note against a movement elsewhere",
         LoadElsewhere,
         SetNote,
         std::nullopt,
         Choice::None,
         "1510",
         "dal magazzino",
         "3020,00",
         true,
         {{10, "Carico da fornitore", "collega"}}},
        {"the same note in both, the stored one kept",
         NoteElsewhere,
         SetNote,
         Campo::Note,
         Choice::KeepStored,
         "1500",
         "dalla cassa",
         "3000,00",
         false,
         {}},
        {"the same note in both, mine kept",
         NoteElsewhere,
         SetNote,
         Campo::Note,
         Choice::KeepMine,
         "1500",
         "dal magazzino",
         "3000,00",
         false,
         {}},
        {"a stock typed over a movement elsewhere, mine kept",
         LoadElsewhere,
         TypeStock,
         Campo::Giacenza,
         Choice::KeepMine,
         "1400",
         "",
         "2800,00",
         false,
         {{10, "Carico da fornitore", "collega"}, {-110, "Rettifica inventariale", ""}}},
        {"a stock typed over a movement elsewhere, the stored one kept",
         LoadElsewhere,
         TypeStock,
         Campo::Giacenza,
         Choice::KeepStored,
         "1510",
         "",
         "3020,00",
         false,
         {{10, "Carico da fornitore", "collega"}}},
        {"a card changed and changed back elsewhere",
         [](const QString& folder) {
             // The two movements cancel out, so the stored card is again what the edit started
             // from and there is no foreign change to report, though the ledger keeps both lines.
             // The sale of 5 then leaves 1495, worth 2990,00.
             Ledger ledger = Ledger::openForWriting(folder);
             ledger.moveStock(1, 10, ReasonSupplierLoad, QStringLiteral("collega"));
             ledger.moveStock(1, -10, ReasonOther, QStringLiteral("sbagliato"));
         },
         [](CardEdit& e) {
             SetNote(e);
             DialogStep(e, -5, ReasonSale, QStringLiteral("banco"));
         },
         std::nullopt,
         Choice::None,
         "1495",
         "dal magazzino",
         "2990,00",
         false,
         {{10, "Carico da fornitore", "collega"}, {-10, "Altro", "sbagliato"}, {-5, "Scarico per vendita", "banco"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rewrites the card left over from the previous row. The ledger is a file of its own and
        // has to be removed as well, or the earlier movements would be counted in this row.
        SetUp();
        QFile::remove(Ledger::path(folder()));
        // Read before the other process writes, which is what makes the edit stale. Read after it,
        // the edit would already contain the other copy's change and the row would test nothing.
        const TSchedaArticolo base = stored();
        CardEdit edit{1, base, base, {}, {}, {}, {}};
        row.mine(edit);

        elsewhere(row.other);
        const TSchedaArticolo other = stored();
        // Counted after the other copy's work and before the save, so that a conflict can be shown
        // to have added no movement.
        const std::size_t otherMovements = Ledger::openForReading(folder()).movements({}).size();
        CardEditOutcome outcome = SaveEditWithMovements(folder(), edit);

        // Rows without a conflict skip this block and must be saved by the first call. The others
        // need a second call, and the checks after the block look at that second outcome.
        if (row.conflict) {
            ASSERT_EQ(outcome.conflicts.size(), 1u);
            const FieldConflict& conflict = outcome.conflicts.front();
            EXPECT_EQ(conflict.field, *row.conflict);
            EXPECT_EQ(conflict.stored, other.text(*row.conflict));
            EXPECT_EQ(conflict.mine, edit.card.text(*row.conflict));
            // The ledger knows who moved the stock: the other copy's user and time.
            EXPECT_EQ(conflict.storedBy.isEmpty(), *row.conflict != Campo::Giacenza);
            // Nothing written until the user chooses.
            EXPECT_EQ(stored().data(), other.data());
            EXPECT_EQ(Ledger::openForReading(folder()).movements({}).size(), otherMovements);
            // Takes one answer for each conflict, in a list; true keeps the text of this edit. One
            // answer is enough because a single conflict was asserted above.
            outcome =
                SaveEditWithMovements(folder(), ResolveConflicts(edit, outcome, {row.choice == Choice::KeepMine}));
        }
        ASSERT_TRUE(outcome.saved());
        EXPECT_EQ(outcome.mergedOthers, row.othersKept);
        const TSchedaArticolo after = stored();
        EXPECT_EQ(after.data(), outcome.stored.data()); // the register shows the card as stored
        EXPECT_EQ(after.text(Campo::Giacenza), QString::fromLatin1(row.stock));
        EXPECT_EQ(after.text(Campo::Note), QString::fromUtf8(row.note));
        EXPECT_EQ(after.text(Campo::Valore), QString::fromLatin1(row.value));
        // Neither copy touches the description, so the merge must leave it as it was.
        EXPECT_EQ(after.text(Campo::Descrizione), QStringLiteral("Vite M6"));
        expectMovements(row.movements);
    }
}

// A stock that does not fit the card's ten bytes, or a value its fifteen, is refused with its
// reason and nothing is written; it used to be cut and the cut figure recorded.
TEST_F(SharedFolderTest, AStockOrValueThatDoesNotFitIsRefusedWhole)
{
    // The stock and cost are put on the card before change runs. The reason is only the beginning
    // of the message, as the rest is checked by fixed phrases common to the rows.
    struct Row
    {
        const char* name;
        const char* stock;
        const char* cost;
        std::function<void(const QString&)> change;
        const char* reason; // the start of the refusal
    };
    // The limits are met from both sides. 10 + 8001234567890 has thirteen digits; 9999999999 is
    // the largest ten-digit stock and one more needs eleven. In the third row the stock of 10000
    // fits, but at 123456789012 each the value has sixteen digits before its decimals, more than
    // its fifteen characters.
    const std::vector<Row> rows = {
        {"a barcode pasted as a quantity", "10", "2,00",
         [](const QString& f) { Ledger::openForWriting(f).moveStock(1, 8001234567890, ReasonSupplierLoad, {}); },
         "Attenzione: la giacenza 8001234567900 non sta nel campo"},
        {"one more on a full stock", "9999999999", "2,00",
         [](const QString& f) { Ledger::openForWriting(f).moveStock(1, 1, ReasonSupplierLoad, {}); },
         "Attenzione: la giacenza 10000000000 non sta nel campo"},
        {"a value past fifteen characters", "1000", "123456789012",
         [](const QString& f) { Ledger::openForWriting(f).moveStock(1, 9000, ReasonSupplierLoad, {}); },
         "Attenzione: il valore "},
        {"a register's stock box past the field", "9999999999", "2,00",
         [](const QString& f) {
             const TSchedaArticolo card = ReadOneCard(f, 1);
             // The edit carries the stock as a number beside the card's text. The text loses a
             // digit when it is set, so the full 10000000000 survives in the number, and that is
             // the figure the refusal must quote.
             CardEdit edit{1, card, card, 10000000000, {{1, ReasonSupplierLoad, {}}}, {}, {}};
             edit.card.setText(Campo::Giacenza, QStringLiteral("10000000000")); // cut by the card
             SaveEditWithMovements(f, edit);
         },
         "Attenzione: la giacenza 10000000000 non sta nel campo"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(Ledger::path(folder()));
        // There is no SetUp in this loop: the card left by the previous row is reused, and the two
        // fields that matter are overwritten.
        TSchedaArticolo card = stored();
        card.setText(Campo::Giacenza, QString::fromLatin1(row.stock));
        card.setText(Campo::Costo, QString::fromLatin1(row.cost));
        ArchiveBuilder().add(card).write(folder());
        try {
            row.change(folder());
            // Reached only when the change went through without an exception, which is the failure
            // this test looks for.
            ADD_FAILURE() << "accepted";
        } catch (const CardSaveRefused& refused) {
            EXPECT_TRUE(refused.message().startsWith(QString::fromUtf8(row.reason))) << refused.message().toStdString();
            EXPECT_TRUE(refused.message().contains(QStringLiteral("non sta nel campo della scheda")));
            EXPECT_TRUE(refused.message().endsWith(QStringLiteral("Nulla è stato salvato.")));
        }
        // The card must be identical to the one written before the attempt, and the ledger must
        // hold no movement: a refusal that changed just one of them would leave stock and
        // movements apart.
        EXPECT_EQ(stored().data(), card.data());
        EXPECT_TRUE(Ledger::openForReading(folder()).movements({}).empty());
    }
}

// An import that updates cards, raced by a movement between its preview and its writing: a
// field the file and the other copy both changed fails the import whole; others merge.
TEST_F(SharedFolderTest, AnImportUpdateRacedByAMovementNeverWritesFromAStaleRead)
{
    // One import file and what must remain after the race. The movement from the other copy is
    // expected in each row, whether or not the import goes through.
    struct Row
    {
        const char* name;
        const char* csv;
        bool fails;
        const char* stock;
        const char* description;
        std::vector<ExpectedMovement> movements;
    };
    // What counts is whether the file changes a field compared with the preview. 2000 against 1500
    // is a change and clashes with the 1510 stored meanwhile, so even the description stays as it
    // was. 1500 against 1500 is no change, so the 1510 is kept and the description is updated.
    const std::vector<Row> rows = {
        {"the file sets the stock",
         "Codice;Giacenza;Descrizione\nA-1;2000;Vite M6 inox\n",
         true,
         "1510",
         "Vite M6",
         {{10, "Carico da fornitore", "collega"}}},
        {"the file leaves the stock",
         "Codice;Descrizione\nA-1;Vite M6 inox\n",
         false,
         "1510",
         "Vite M6 inox",
         {{10, "Carico da fornitore", "collega"}}},
        {"the file holds the stock as it was",
         "Codice;Giacenza;Descrizione\nA-1;1500;Vite M6 inox\n",
         false,
         "1510",
         "Vite M6 inox",
         {{10, "Carico da fornitore", "collega"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        QFile::remove(Ledger::path(folder()));
        const QString csv = folder() + QStringLiteral("articoli.csv");
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.csv);
        // Closed before planning, so that the buffered text is on disk when the import reads the
        // file.
        file.close();
        ImportPlan plan;
        QString error;
        ASSERT_TRUE(PlanImport(csv, folder(), true, plan, &error)) << error.toStdString();
        // Makes sure the plan really updates the card; a row planned otherwise would not meet the
        // other copy's movement.
        ASSERT_EQ(plan.toUpdate, 1);

        // Placed between planning and writing: the plan was made with a stock of 1500, and the
        // card holds 1510 when ApplyImport runs.
        elsewhere(LoadElsewhere);
        ImportResult result;
        EXPECT_EQ(ApplyImport(plan, folder(), result), !row.fails) << result.error.toStdString();
        // Tells this failure from others, such as a file that cannot be written.
        EXPECT_EQ(result.changedElsewhere, row.fails);
        if (row.fails) {
            EXPECT_TRUE(result.undone);
            EXPECT_TRUE(result.error.contains(QStringLiteral("la scheda 1 è stata modificata da un'altra postazione")))
                << result.error.toStdString();
        }
        EXPECT_EQ(stored().text(Campo::Giacenza), QString::fromLatin1(row.stock));
        EXPECT_EQ(stored().text(Campo::Descrizione), QString::fromUtf8(row.description));
        expectMovements(row.movements);
    }
}

} // namespace
