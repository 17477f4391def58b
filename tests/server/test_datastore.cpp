// One suite for the two homes of the data, the program folder and a server: every operation the
// commands and windows use, the same expectations on both, and the faults both must survive
// (processes writing at once, a writer killed part-way).
#include "archive/archivio.h"
#include "archive/stockchange.h"
#include "ledger/datastore.h"
#include "ledger/ledgererror.h"
#include "server/datacopy.h"
#include "server/pgconnection.h"
#include "server/servercards.h"
#include "server/servererror.h"
#include "server/serverschema.h"
#include "server/serverstore.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"
#include "support/testserver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace {

using Opener = std::function<std::unique_ptr<DataStore>()>;
using Filler = std::function<void(const QString& folder)>;

// The cards every test starts from: five sample cards, without movements.
void fiveCards(const QString& folder)
{
    // Sample cards are numbered from 1, so card n sits at position n. Their stocks are 7, 14, 21,
    // 28 and 35 and their costs go from 12,50 to 22,50 in steps of 2,50, figures the tests below
    // count on.
    ArchiveBuilder().addSamples(5).write(folder);
}

QString folderOf(const QTemporaryDir& dir)
{
    // QTemporaryDir gives its path without a closing slash; adding it here hands the filler, the
    // store and the copy the folder in one form.
    return dir.path() + QLatin1Char('/');
}

} // namespace

// The homes by name (CTest names each typed test after its home's type).
namespace homes {

// The program folder: the data are laid out in it as they are.
class FolderHome
{
public:
    void fill(const Filler& filler) { filler(folderOf(m_dir)); }
    Opener opener() const
    {
        // The path is copied into the lambda, so an opener does not refer to the home. The home
        // must still outlive the stores, since its QTemporaryDir deletes the folder when it goes.
        return [folder = folderOf(m_dir)] { return OpenFolderStore(folder); };
    }
    // Writes a card's bytes behind the store's back, as a damaged or edited file would hold them.
    void overwrite(int position, const TSchedaArticolo& card)
    {
        // Only the card's record is written, with no movement to go with it: that is how a test
        // gets a stock its movements do not explain.
        Archivio archive = ApriArchivio(folderOf(m_dir));
        ScriviScheda(archive, position, card);
        ChiudiArchivio(archive);
    }

private:
    QTemporaryDir m_dir;
};

// A server database: the same data, laid out in a folder and copied there as velmora-cli migra does.
class ServerHome
{
public:
    void fill(const Filler& filler)
    {
        // The order matters: the copy reads the folder and writes into the program's tables, so
        // the cards must be laid out and the layout prepared before it runs.
        filler(folderOf(m_source));
        PgConnection db = m_database.connect();
        PrepareServer(db);
        CopyFolderToServer(folderOf(m_source), db);
    }
    Opener opener() const
    {
        // Each call opens a store of its own from the same connection text, so two stores from one
        // opener stand for two workstations on one database.
        return [connection = m_database.connection()] {
            return OpenServerStore(ParseServerAddress(connection, CurrentServerEnvironment()));
        };
    }
    void overwrite(int position, const TSchedaArticolo& card)
    {
        PgConnection db = m_database.connect();
        // The statement goes round the store and adds no movement, but it raises versione with the
        // bytes, so the row does not pass for the version that was there before.
        db.exec("UPDATE velmora.schede SET scheda = $1, versione = versione + 1 WHERE posizione = $2",
                PgParams().addBytes(BytesOfCard(card)).add(position));
    }

private:
    TestDatabase m_database;
    QTemporaryDir m_source;
};

} // namespace homes

namespace {

using homes::FolderHome;
using homes::ServerHome;

CardEdit editOf(int position, const TSchedaArticolo& base, const TSchedaArticolo& card)
{
    // The stock and steps fields keep their defaults, so a stock that differs between base and
    // card counts as typed by the user, not as a list of register steps.
    CardEdit edit;
    edit.position = position;
    edit.base = base;
    edit.card = card;
    return edit;
}

QDateTime on(int day, int hour = 10)
{
    return QDateTime(QDate(2026, 5, day), QTime(hour, 0));
}

// Every card's movements as a chain: each starts where the one before it ended, and the last
// ends at the card's stock. One line for each card that breaks it.
QStringList brokenChains(DataStore& store)
{
    // The last known stock of each position, filled in the order movements() gives, which is
    // oldest first. For example 7 to 5, 5 to 15 and 15 to 12 on a card with stock 12 is whole;
    // without the middle one, the last would start from 15 where 5 is expected.
    std::map<int, std::int64_t> last;
    QStringList broken;
    for (const Movement& m : store.movements({})) {
        // A card's first movement has nothing before it to be compared with, so its starting stock
        // is taken as it is.
        const auto it = last.find(m.position);
        if (it != last.end() && it->second != m.stockBefore)
            broken << QStringLiteral("scheda %1: il movimento %2 parte da %3, non da %4")
                          .arg(m.position)
                          .arg(m.id)
                          .arg(m.stockBefore)
                          .arg(it->second);
        // Moved on even after a break, so one gap gives one line and not another for every later
        // movement.
        last[m.position] = m.stockAfter;
    }
    store.readCards(1, [&](int position, const TSchedaArticolo& card) {
        // Cards without movements are passed over. If WholeStock yields no value for the text, the
        // comparison counts as different and the card is reported too.
        const auto it = last.find(position);
        if (it != last.end() && WholeStock(card.text(Campo::Giacenza)) != it->second)
            broken << QStringLiteral("scheda %1: giacenza %2, movimenti fino a %3")
                          .arg(position)
                          .arg(card.text(Campo::Giacenza))
                          .arg(it->second);
        // Returning false would stop the reading at this card.
        return true;
    });
    return broken;
}

// Runs each test once for each type in Homes, on a freshly filled home with one store open on it.
// Tests speak to the DataStore interface, and go to the home only to change data behind the store
// or to get an opener for another process.
template <class Home>
class DataStoreTest : public ::testing::Test
{
protected:
    void open(const Filler& filler = fiveCards)
    {
        m_home.fill(filler);
        m_store = m_home.opener()();
        // Set on this store alone: the stores from another() and those opened in child processes
        // are not given these names.
        m_store->setAuthor(QStringLiteral("banco1"), QStringLiteral("PC-NEGOZIO"));
    }
    void SetUp() override { open(); }

    // Asks the store again at each call instead of keeping a card, so a check sees what the last
    // save left, even one made through another store.
    QString text(int position, Campo field) { return m_store->readCard(position).text(field); }

    // A second workstation on the same data.
    std::unique_ptr<DataStore> another() { return m_home.opener()(); }

    // Declared before m_store and so destroyed after it: the store closes before its folder or
    // database is taken away.
    Home m_home;
    std::unique_ptr<DataStore> m_store;
};

using Homes = ::testing::Types<FolderHome, ServerHome>;
class HomeNames
{
public:
    // GoogleTest puts this name in the test's name in place of the type's index, so a failure
    // shows at once which home it came from.
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, FolderHome> ? "Cartella" : "Server";
    }
};
TYPED_TEST_SUITE(DataStoreTest, Homes, HomeNames);

TYPED_TEST(DataStoreTest, ReadsTheCardsAsStored)
{
    // The fixture is a template, so its members are reached through this->; without it the
    // compiler would not look for them in the dependent base class.
    DataStore& store = *this->m_store;
    EXPECT_EQ(store.cardCount(), 5);
    EXPECT_EQ(store.readCard(3).data(), ArchiveBuilder::sampleCard(3).data());
    std::vector<int> seen;
    // The callback is asked after each card whether to go on: position 4 is still delivered, then
    // its false ends the reading and card 5 is not seen.
    store.readCards(2, [&](int position, const TSchedaArticolo& card) {
        EXPECT_EQ(card.data(), ArchiveBuilder::sampleCard(position).data());
        seen.push_back(position);
        return position < 4;
    });
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4}));
    // Positions run from 1 to the card count, so 0 and 6 are the nearest ones outside on either
    // side.
    for (const int outside : {0, 6, -1})
        EXPECT_THROW(store.readCard(outside), ArchivioError) << outside;
}

TYPED_TEST(DataStoreTest, NewCardsTakeTheNextPositionsWithTheirInitialStock)
{
    DataStore& store = *this->m_store;
    // A fixed clock lets the movement's time be compared exactly further down.
    store.setClock([] { return on(4); });
    CardEdit edit;
    // Valore is not given: the store works it out from stock and cost, 12 x 2,50 = 30,00.
    edit.card = ArchiveBuilder::card({{Campo::Codice, QStringLiteral("NUOVA")},
                                      {Campo::Giacenza, QStringLiteral("12")},
                                      {Campo::Costo, QStringLiteral("2,50")}});
    const CardEditOutcome added = store.saveEdit(edit);
    ASSERT_TRUE(added.saved());
    EXPECT_EQ(added.position, 6);
    EXPECT_EQ(this->text(6, Campo::Codice), QStringLiteral("NUOVA"));
    EXPECT_EQ(this->text(6, Campo::Valore), QStringLiteral("30,00"));

    const std::vector<Movement> history = store.history(6);
    ASSERT_EQ(history.size(), 1U);
    EXPECT_EQ(history[0].reason, ReasonInitialStock);
    EXPECT_EQ(history[0].quantity, 12);
    EXPECT_EQ(history[0].when, on(4));
    EXPECT_EQ(history[0].user, QStringLiteral("banco1"));
    EXPECT_EQ(history[0].computer, QStringLiteral("PC-NEGOZIO"));
    EXPECT_EQ(history[0].code, QStringLiteral("NUOVA"));
    EXPECT_EQ(history[0].unitCost, 2.5);

    // Another workstation adds cards meanwhile: each gets a position of its own.
    std::unique_ptr<DataStore> other = this->another();
    // The same edit is saved again, code included. It carries no position, so each save adds a
    // card instead of changing card 6.
    EXPECT_EQ(other->saveEdit(edit).position, 7);
    EXPECT_EQ(store.saveEdit(edit).position, 8);
    EXPECT_EQ(store.cardCount(), 8);
}

// Two registers saving the same card: changes of different fields are both kept, a field both
// changed is a conflict that writes nothing until the user chooses.
TYPED_TEST(DataStoreTest, TwoRegistersSavingTheSameCard)
{
    DataStore& store = *this->m_store;
    std::unique_ptr<DataStore> other = this->another();
    const TSchedaArticolo shown = store.readCard(2);

    CardEdit theirs = editOf(2, shown, shown);
    theirs.card.setText(Campo::Fornitore, QStringLiteral("Ferramenta Bianchi"));
    theirs.card.setText(Campo::Note, QStringLiteral("nota di là"));
    ASSERT_TRUE(other->saveEdit(theirs).saved());

    // This edit still starts from the card as it was before the other save. Collocazione differs
    // only here, Fornitore and Note only in the stored card, so no field clashes and the save goes
    // through.
    CardEdit mine = editOf(2, shown, shown);
    mine.card.setText(Campo::Collocazione, QStringLiteral("Scaffale 9"));
    const CardEditOutcome merged = store.saveEdit(mine);
    ASSERT_TRUE(merged.saved());
    EXPECT_TRUE(merged.mergedOthers);
    EXPECT_EQ(this->text(2, Campo::Fornitore), QStringLiteral("Ferramenta Bianchi"));
    EXPECT_EQ(this->text(2, Campo::Collocazione), QStringLiteral("Scaffale 9"));

    CardEdit conflicting = editOf(2, shown, shown);
    conflicting.card.setText(Campo::Note, QStringLiteral("nota di qua"));
    // Read after the merge, so that comparing the bytes later shows the refused save wrote nothing
    // at all.
    const TSchedaArticolo before = store.readCard(2);
    const CardEditOutcome conflict = store.saveEdit(conflicting);
    ASSERT_EQ(conflict.conflicts.size(), 1U);
    EXPECT_EQ(conflict.conflicts[0].field, Campo::Note);
    EXPECT_EQ(conflict.conflicts[0].stored, QStringLiteral("nota di là"));
    EXPECT_EQ(store.readCard(2).data(), before.data());

    // One flag for the one conflict: true keeps the user's own text over the stored one. The
    // fields the other register changed without a clash, such as Fornitore, must survive this
    // second save as well.
    const CardEditOutcome resolved = store.saveEdit(ResolveConflicts(conflicting, conflict, {true}));
    ASSERT_TRUE(resolved.saved());
    EXPECT_EQ(this->text(2, Campo::Note), QStringLiteral("nota di qua"));
    EXPECT_EQ(this->text(2, Campo::Fornitore), QStringLiteral("Ferramenta Bianchi"));
}

TYPED_TEST(DataStoreTest, StockChangesAreExplainedByMovements)
{
    DataStore& store = *this->m_store;
    std::unique_ptr<DataStore> other = this->another();
    const TSchedaArticolo shown = store.readCard(1); // stock 7
    ASSERT_EQ(shown.text(Campo::Giacenza), QStringLiteral("7"));

    // Meanwhile another workstation sells two.
    other->moveStock(1, -2, ReasonSale, {});

    // The register's steps are added to the stock as stored: 5 + 10 - 3.
    CardEdit steps = editOf(1, shown, shown);
    // The figure the register shows, 7 + 10 - 3, worked out from the stock it read. It is not what
    // gets stored: the steps go onto the stored 5 and give 12.
    steps.stock = 14;
    steps.steps = {{10, ReasonSupplierLoad, QStringLiteral("bolla 4")}, {-3, ReasonSale, {}}};
    ASSERT_TRUE(store.saveEdit(steps).saved());
    EXPECT_EQ(this->text(1, Campo::Giacenza), QStringLiteral("12"));
    const std::vector<Movement> history = store.history(1);
    // history() gives the newest first: [0] is the sale from 15 to 12, [1] the load from 5 to 15,
    // [2] the other workstation's sale from 7 to 5.
    ASSERT_EQ(history.size(), 3U);
    EXPECT_EQ(history[1].reason, ReasonSupplierLoad);
    EXPECT_EQ(history[1].note, QStringLiteral("bolla 4"));
    EXPECT_EQ(history[1].stockBefore, 5);
    EXPECT_EQ(history[0].stockAfter, 12);

    // A stock typed over one another workstation changed is a conflict.
    CardEdit typed = editOf(1, shown, shown);
    // The base still says 7 while the stored stock is 12. A typed total, unlike a step, cannot
    // simply be added to a stock the user has not seen.
    typed.card.setText(Campo::Giacenza, QStringLiteral("30"));
    const CardEditOutcome conflict = store.saveEdit(typed);
    ASSERT_EQ(conflict.conflicts.size(), 1U);
    EXPECT_EQ(conflict.conflicts[0].field, Campo::Giacenza);
    EXPECT_FALSE(conflict.conflicts[0].storedBy.isEmpty());

    // Typed over the stock as stored: one adjustment.
    const TSchedaArticolo now = store.readCard(1);
    CardEdit adjusted = editOf(1, now, now);
    adjusted.card.setText(Campo::Giacenza, QStringLiteral("30"));
    ASSERT_TRUE(store.saveEdit(adjusted).saved());
    EXPECT_EQ(store.history(1).front().reason, ReasonInventoryAdjustment);
    // The typed 30 less the stored 12.
    EXPECT_EQ(store.history(1).front().quantity, 18);
    EXPECT_EQ(brokenChains(store), QStringList());
}

TYPED_TEST(DataStoreTest, MovementsAddToTheStoredStockOrAreRefusedWhole)
{
    DataStore& store = *this->m_store;
    // 21 + 4 = 25 pieces, and the value follows the stock: 25 x 17,50 = 437,50.
    const SavedCard moved = store.moveStock(3, 4, ReasonSupplierLoad, QStringLiteral("bolla"));
    ASSERT_EQ(moved.movements.size(), 1U);
    EXPECT_EQ(moved.position, 3);
    EXPECT_EQ(moved.movements[0].stockBefore, 21);
    EXPECT_EQ(moved.movements[0].stockAfter, 25);
    EXPECT_EQ(this->text(3, Campo::Giacenza), QStringLiteral("25"));
    EXPECT_EQ(this->text(3, Campo::Valore), QStringLiteral("437,50"));
    // Accepted because card 5 has no movements yet, although it already has a stock. This one
    // movement is then the reason a second initial stock is refused below.
    EXPECT_EQ(store.moveStock(5, 3, ReasonInitialStock, {}).movements.size(), 1U);

    const TSchedaArticolo before = store.readCard(3);
    // Each call breaks a different rule: a sale cannot add pieces, the reason must be one of the
    // program's, the initial stock comes once, the new stock must be storable, and the position
    // must exist. The exception type tells a refused step from a card that cannot be saved.
    EXPECT_THROW(store.moveStock(3, 4, ReasonSale, {}), StockStepRefused);
    EXPECT_THROW(store.moveStock(3, 4, QStringLiteral("Regalo"), {}), StockStepRefused);
    EXPECT_THROW(store.moveStock(5, 5, ReasonInitialStock, {}), StockStepRefused); // not a second one
    EXPECT_THROW(store.moveStock(3, 99999999999LL, ReasonSupplierLoad, {}), CardSaveRefused);
    EXPECT_THROW(store.moveStock(9, 1, ReasonSupplierLoad, {}), ArchivioError);
    EXPECT_EQ(store.readCard(3).data(), before.data());
    EXPECT_EQ(store.history(3).size(), 1U);
    EXPECT_EQ(store.history(5).size(), 1U);
}

TYPED_TEST(DataStoreTest, RecordsTheDifferenceOfACardChangedBehindItsBack)
{
    DataStore& store = *this->m_store;
    store.moveStock(4, 2, ReasonSupplierLoad, {}); // 28 -> 30
    store.moveStock(5, 1, ReasonSupplierLoad, {}); // the first is final from here on in every home
    TSchedaArticolo edited = store.readCard(4);
    edited.setText(Campo::Giacenza, QStringLiteral("26"));
    // The card now says 26 while its last movement ends at 30.
    this->m_home.overwrite(4, edited);

    // A movement does not chain from a stock its movements do not explain.
    try {
        store.moveStock(4, 1, ReasonSupplierLoad, {});
        ADD_FAILURE() << "moved";
    } catch (const LedgerError& error) {
        EXPECT_EQ(error.kind(), LedgerError::Kind::Disagrees);
    }
    // Brings the movements to the card and not the card to the movements: 26 - 30 = -4, and the
    // stock stays 26.
    const SavedCard settled = store.recordDifference(4, QStringLiteral("conta di maggio"));
    ASSERT_EQ(settled.movements.size(), 1U);
    EXPECT_EQ(settled.movements[0].quantity, -4);
    EXPECT_EQ(settled.movements[0].reason, ReasonInventoryAdjustment);
    EXPECT_EQ(settled.movements[0].note, QStringLiteral("conta di maggio"));
    // With the gap closed a second call finds no difference and writes no movement, and the next
    // load chains again, 26 to 27. A note of blanks alone is refused.
    EXPECT_TRUE(store.recordDifference(4, QStringLiteral("di nuovo")).movements.empty());
    EXPECT_EQ(store.moveStock(4, 1, ReasonSupplierLoad, {}).movements[0].stockAfter, 27);
    EXPECT_THROW(store.recordDifference(4, QStringLiteral("  ")), std::invalid_argument);
}

TYPED_TEST(DataStoreTest, MovementsOfAPeriodAndOfACard)
{
    DataStore& store = *this->m_store;
    for (const auto& [day, position, quantity] : {std::tuple{2, 1, 5}, {3, 2, 6}, {3, 1, -1}, {5, 2, 7}}) {
        // The day is copied by name because C++17 does not let a lambda capture a structured
        // binding directly. At 23 the movements fall late in the day, where a period that ended at
        // the start of its last day would miss them.
        store.setClock([day = day] { return on(day, 23); });
        store.moveStock(position, quantity, quantity > 0 ? ReasonSupplierLoad : ReasonSale, {});
    }
    const auto quantities = [](const std::vector<Movement>& movements) {
        std::vector<std::int64_t> out;
        out.reserve(movements.size());
        for (const Movement& m : movements)
            out.push_back(m.quantity);
        return out;
    };
    EXPECT_EQ(quantities(store.movements({})), (std::vector<std::int64_t>{5, 6, -1, 7}));
    EXPECT_EQ(quantities(store.movements({1, {}, {}})), (std::vector<std::int64_t>{5, -1}));
    // Position 0 stands for all cards, and both end days belong to the period: 3 May to 3 May
    // finds the two movements of that day.
    EXPECT_EQ(quantities(store.movements({0, QDate(2026, 5, 3), QDate(2026, 5, 3)})),
              (std::vector<std::int64_t>{6, -1}));
    EXPECT_EQ(quantities(store.movements({2, QDate(2026, 5, 4), {}})), (std::vector<std::int64_t>{7}));
    EXPECT_EQ(quantities(store.history(2)), (std::vector<std::int64_t>{7, 6}));
    EXPECT_TRUE(store.history(5).empty());
}

TYPED_TEST(DataStoreTest, InventoryAtADate)
{
    DataStore& store = *this->m_store;
    // Card 2 (stock 14, cost 15,00): two loads at different costs, then a sale after the day.
    store.setClock([] { return on(2); });
    store.moveStock(2, 10, ReasonSupplierLoad, {});
    TSchedaArticolo dearer = store.readCard(2);
    dearer.setText(Campo::Costo, QStringLiteral("21,00"));
    // Only the cost differs from the base, so this save adds no movement. It has to come between
    // the two loads, because each movement keeps the cost its card had at that moment.
    store.saveEdit(editOf(2, store.readCard(2), dearer));
    store.moveStock(2, 10, ReasonSupplierLoad, {});
    store.setClock([] { return on(6); });
    store.moveStock(2, -4, ReasonSale, {});

    std::map<int, CardAtDate> at;
    store.inventoryAt(QDate(2026, 5, 3),
                      [&](int position, const TSchedaArticolo&, const CardAtDate& card) { at[position] = card; });
    ASSERT_EQ(at.size(), 5U);
    // 14 + 10 + 10 = 34. The sale of 6 May comes after the day asked for and is left out; with it
    // the stock would be 30.
    EXPECT_EQ(at[2].stock, 34);
    EXPECT_TRUE(at[2].averaged);
    // The average weighs the loaded pieces only: (10 x 15 + 10 x 21) / 20 = 18. The 14 pieces
    // there from the start do not enter it, but they are valued at it: 34 x 18 = 612.
    EXPECT_DOUBLE_EQ(at[2].unitCost, 18.0);
    EXPECT_DOUBLE_EQ(at[2].value, 612.0);
    EXPECT_EQ(at[3].stock, 21); // no movements: as it is
    EXPECT_FALSE(at[3].averaged);
}

TYPED_TEST(DataStoreTest, AnImportWritesAllOrNothing)
{
    DataStore& store = *this->m_store;
    TSchedaArticolo changed = store.readCard(1);
    changed.setText(Campo::Giacenza, QStringLiteral("9"));
    TSchedaArticolo fresh = ArchiveBuilder::sampleCard(41); // stock 7
    const StockChange imported{{}, {}, QStringLiteral("Importazione da file CSV")};
    // Position 1 replaces that card, position 0 adds a new one. The same new card given twice
    // makes two cards, at 6 and 7.
    std::vector<CardSave> saves{{changed, 1, imported}, {fresh, 0, imported}, {fresh, 0, imported}};

    EXPECT_EQ(store.saveCards(saves), (std::vector<int>{1, 6, 7}));
    EXPECT_EQ(store.cardCount(), 7);
    EXPECT_EQ(store.readCard(7).data(), fresh.data());
    const std::vector<Movement> first = store.history(1);
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(first[0].reason, ReasonInventoryAdjustment);
    EXPECT_EQ(first[0].quantity, 2);
    const std::vector<Movement> added = store.history(7);
    ASSERT_EQ(added.size(), 1U);
    EXPECT_EQ(added[0].reason, ReasonInitialStock);
    EXPECT_EQ(added[0].note, QStringLiteral("Importazione da file CSV"));

    // One card that cannot be stored, and none of the batch is.
    TSchedaArticolo wrong = ArchiveBuilder::sampleCard(42);
    // The card that fails comes last, so the two good ones before it must not be left behind
    // either.
    wrong.setText(Campo::Giacenza, QStringLiteral("dodici"));
    changed.setText(Campo::Giacenza, QStringLiteral("50"));
    EXPECT_THROW(store.saveCards({{changed, 1, imported}, {fresh, 0, imported}, {wrong, 0, imported}}),
                 std::invalid_argument);
    EXPECT_EQ(store.cardCount(), 7);
    EXPECT_EQ(this->text(1, Campo::Giacenza), QStringLiteral("9"));
    // One movement for each card of the first import; the refused one adds none.
    EXPECT_EQ(store.movements({}).size(), 3U);
}

// Four processes, 200 movements each, through stores of their own: on one card, and each on a
// card of its own. Every movement counts; none is lost or applied twice.
TYPED_TEST(DataStoreTest, FourProcessesMovingStockAtOnce)
{
    for (const bool sameCard : {true, false}) {
        SCOPED_TRACE(sameCard ? "one card" : "different cards");
        DataStore& store = *this->m_store;
        std::vector<std::int64_t> before;
        // Read again in each round, since the second starts from the stocks the first left: card 1
        // by then holds 7 + 2000.
        for (int position = 1; position <= 4; ++position)
            before.push_back(WholeStock(this->text(position, Campo::Giacenza)).value_or(0));
        const Opener opener = this->m_home.opener();
        std::vector<FaultChild> writers;
        // With room for all four, the vector does not have to move a running FaultChild as it
        // grows.
        writers.reserve(4);
        for (int writer = 0; writer < 4; ++writer) {
            writers.emplace_back([&opener, writer, sameCard] {
                // Opened inside the child, so that each process works through a store of its own
                // and not through one taken over from the parent.
                std::unique_ptr<DataStore> mine = opener();
                for (int i = 0; i < 200; ++i)
                    mine->moveStock(sameCard ? 1 : writer + 1, 1 + writer, ReasonSupplierLoad, {});
                return 0;
            });
        }
        for (FaultChild& writer : writers)
            ASSERT_TRUE(writer.wait().exitedWith(0));
        if (sameCard) {
            // Writer w adds 1 + w pieces 200 times: 200 x 10 = 2000 in all, so card 1 goes from 7
            // to 2007. A smaller figure would mean that one writer saved over another's stock.
            EXPECT_EQ(WholeStock(this->text(1, Campo::Giacenza)), before[0] + std::int64_t{200} * (1 + 2 + 3 + 4));
        } else {
            // Here the card at position p is moved by one writer, p pieces at a time: card 4 gains
            // 200 x 4 = 800.
            for (int position = 1; position <= 4; ++position)
                EXPECT_EQ(WholeStock(this->text(position, Campo::Giacenza)),
                          before[static_cast<std::size_t>(position - 1)] + std::int64_t{200} * position);
        }
        EXPECT_EQ(brokenChains(store), QStringList());
    }
    // Two rounds of four writers with 200 movements each.
    EXPECT_EQ(this->m_store->movements({}).size(), 1600U);
}

// Writers killed at some moment of their movements and imports: the home holds what they
// committed, and every card's movements add up to its stock.
TYPED_TEST(DataStoreTest, WritersKilledPartWay)
{
    const Opener opener = this->m_home.opener();
    for (const int delayMs : {30, 90, 150}) {
        SCOPED_TRACE(delayMs);
        FaultChild movements([&opener] {
            std::unique_ptr<DataStore> mine = opener();
            // On each card one movement in three takes a piece and the other two add two, so no
            // stock runs out. The high count keeps the child busy when the kill comes.
            for (int i = 0; i < 100000; ++i)
                mine->moveStock(1 + i % 5, i % 3 == 0 ? -1 : 2, i % 3 == 0 ? ReasonOther : ReasonSupplierLoad, {});
            return 0;
        });
        FaultChild import([&opener] {
            std::unique_ptr<DataStore> mine = opener();
            std::vector<CardSave> saves;
            saves.reserve(300);
            for (int n = 0; n < 300; ++n)
                saves.push_back({ArchiveBuilder::sampleCard(100 + n), 0, {{}, {}, QStringLiteral("importata")}});
            for (int i = 0; i < 1000; ++i)
                mine->saveCards(saves);
            return 0;
        });
        // A second thread lets both delays run side by side, so the two children die at about the
        // same moment. It is joined before the data are looked at.
        std::thread killer([&] { import.killAfter(std::chrono::milliseconds(delayMs)); });
        movements.killAfter(std::chrono::milliseconds(delayMs));
        killer.join();

        // A new store, opened as the program would be after a crash. The home is not filled again
        // between delays, so each round also builds on what the earlier kills left.
        std::unique_ptr<DataStore> after = opener();
        EXPECT_EQ(brokenChains(*after), QStringList());
        // Whole imports only: the cards past the first five come in batches of 300.
        EXPECT_EQ((after->cardCount() - 5) % 300, 0);
    }
}

// The server stops while a save waits on it: nothing of the save is kept, the user's message
// says so, and the next action connects again.
TEST(ServerStoreStopped, SaveRolledBackAndTheNextActionReconnects)
{
    // A server of its own, because the test stops it and starts it again.
    OwnTestServer server;
    QTemporaryDir source;
    fiveCards(folderOf(source));
    {
        PgConnection db = PgConnection::open(ParseServerAddress(server.connection(), CurrentServerEnvironment()));
        PrepareServer(db);
        CopyFolderToServer(folderOf(source), db);
    }
    std::unique_ptr<DataStore> store =
        OpenServerStore(ParseServerAddress(server.connection(), CurrentServerEnvironment()));
    // Written by the saving thread and read only after its join, so it needs no lock.
    std::optional<ServerError> lost;
    {
        // Holds back the save at its movements, after its card is written in its transaction.
        PgConnection holder = PgConnection::open(ParseServerAddress(server.connection(), CurrentServerEnvironment()));
        PgConnection watch = PgConnection::open(ParseServerAddress(server.connection(), CurrentServerEnvironment()));
        holder.exec("BEGIN");
        // SHARE mode conflicts with the lock an INSERT takes but lets others read, so the save
        // gets as far as its movement and waits there. The lock lasts as long as the holder's
        // transaction, which is still open when the server stops.
        holder.exec("LOCK TABLE velmora.movimenti IN SHARE MODE");
        std::thread save([&] {
            // An exception that left the thread's function would end the whole test program, so it
            // is caught here and handed over through lost.
            try {
                store->moveStock(2, 5, ReasonSupplierLoad, {});
            } catch (const ServerError& error) {
                lost = error;
            }
        });
        // Waits up to 30 seconds (3000 x 10 ms) for the save to be really blocked; stopping the
        // server sooner could catch it before its card was written. This query begins with SELECT,
        // so it does not count itself.
        for (int tries = 0; tries < 3000; ++tries) {
            if (watch
                    .exec("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                          "AND query LIKE 'INSERT INTO velmora.movimenti%'")
                    .integer(0, 0) > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        server.halt();
        save.join();
    }
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->kind(), ServerError::Kind::Lost);
    server.resume();
    // The same store object is used again, so this read has to reconnect by itself. The stock is
    // 14 and not 19: the card written before the stop was rolled back with its movement.
    EXPECT_EQ(store->readCard(2).text(Campo::Giacenza), QStringLiteral("14"));
    EXPECT_TRUE(store->history(2).empty());
    EXPECT_EQ(store->moveStock(2, 5, ReasonSupplierLoad, {}).movements[0].stockAfter, 19);
}

} // namespace
