#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "ledger/ledgercsv.h"
#include "ledger/ledgerschema.h"
#include "ledger/ledgerstate.h"
#include "platform/problemlog.h"
#include "platform/textrules.h"
#include "support/archivebuilder.h"
#include "support/sqlitetext.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

// A program folder with an archive of cards (code, stock, cost) and a ledger clock the test sets.
class LedgerTest : public ::testing::Test
{
protected:
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }

    static TSchedaArticolo card(const QString& code, const QString& stock, const QString& cost = QStringLiteral("2,50"))
    {
        return ArchiveBuilder::card({{Campo::Codice, code},
                                     {Campo::Tipologia, QStringLiteral("Vite")},
                                     {Campo::Marca, QStringLiteral("Inox")},
                                     {Campo::Descrizione, QStringLiteral("Descrizione di ") + code},
                                     {Campo::Giacenza, stock},
                                     {Campo::Costo, cost}});
    }

    void writeCards(std::initializer_list<TSchedaArticolo> cards)
    {
        ArchiveBuilder builder;
        for (const auto& c : cards)
            builder.add(c);
        builder.write(folder());
    }

    Ledger open(const QDateTime& when = QDateTime(QDate(2026, 3, 10), QTime(9, 30)))
    {
        Ledger ledger = Ledger::openForWriting(folder());
        ledger.setAuthor(QStringLiteral("mario"), QStringLiteral("MAGAZZINO-1"));
        ledger.setClock([when] { return when; });
        return ledger;
    }

    // A ledger of an earlier version, holding card 1's initial stock of 10, recorded by anna.
    void writeOldLedger(int version)
    {
        auto db = SqliteDb::open(Ledger::path(folder()), SqliteDb::Mode::Create);
        CreateLedgerVersion(*db, version);
        SqliteStatement insert(*db, "INSERT INTO movimenti (data, utente, computer, posizione, codice, descrizione, "
                                    "quantita, giacenza_prima, giacenza_dopo, costo_unitario, causale, nota) "
                                    "VALUES (1767225600, 'anna', 'PC', 1, 'A-1', 'vite', 10, 0, 10, 2.5, "
                                    "'Giacenza iniziale', '')");
        insert.run();
    }

    TSchedaArticolo stored(int position)
    {
        Archivio archive = ApriArchivio(folder());
        return LeggiScheda(archive, position);
    }

    QTemporaryDir m_dir;
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Expected
{
    std::int64_t quantity;
    std::int64_t before;
    std::int64_t after;
    const char* reason;
    const char* note;
};

// Each way a save changes the stock, and the movements it leaves.
TEST_F(LedgerTest, SaveRecordsTheMovementsThatExplainTheStockChange)
{
    struct Row
    {
        const char* name;
        bool newCard;
        const char* storedStock;
        const char* savedStock;
        StockChange change;
        std::vector<Expected> movements;
    };
    const std::vector<Row> rows = {
        {"new card with a stock", true, "", "7", {}, {{7, 0, 7, "Giacenza iniziale", ""}}},
        {"new card without stock", true, "", "0", {}, {}},
        {"new card below zero", true, "", "-3", {}, {{-3, 0, -3, "Rettifica inventariale", ""}}},
        {"one load from the dialog",
         false,
         "10",
         "15",
         {{{5, ReasonSupplierLoad, QStringLiteral("DDT 42")}}, {}, {}},
         {{5, 10, 15, "Carico da fornitore", "DDT 42"}}},
        {"a load and a sale, each its own movement",
         false,
         "10",
         "15",
         {{{8, ReasonSupplierLoad, {}}, {-3, ReasonSale, QStringLiteral("scontrino 7")}}, {}, {}},
         {{8, 10, 18, "Carico da fornitore", ""}, {-3, 18, 15, "Scarico per vendita", "scontrino 7"}}},
        {"stock typed over a dialog result",
         false,
         "10",
         "12",
         {{{5, ReasonSupplierLoad, {}}}, {}, {}},
         {{2, 10, 12, "Rettifica inventariale", ""}}},
        {"stock typed directly", false, "10", "4", {}, {{-6, 10, 4, "Rettifica inventariale", ""}}},
        {"unchanged stock", false, "10", "10", {{{5, ReasonSupplierLoad, {}}, {-5, ReasonSale, {}}}, {}, {}}, {}},
        {"unreadable stored stock counts as 0", false, "abc", "3", {}, {{3, 0, 3, "Rettifica inventariale", ""}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(Ledger::path(folder()));
        writeCards({card(QStringLiteral("A-1"), QString::fromLatin1(row.storedStock))});
        Ledger ledger = open();

        CardSave save{card(QStringLiteral("A-1"), QString::fromLatin1(row.savedStock)), row.newCard ? 0 : 1,
                      row.change};
        const SavedCard saved = ledger.saveCard(save);

        EXPECT_EQ(saved.position, row.newCard ? 2 : 1);
        EXPECT_EQ(stored(saved.position).text(Campo::Giacenza), QString::fromLatin1(row.savedStock));
        const std::vector<Movement> history = ledger.history(saved.position);
        ASSERT_EQ(history.size(), row.movements.size());
        for (std::size_t i = 0; i < history.size(); ++i) {
            const Movement& m = history[history.size() - 1 - i]; // newest first
            const Expected& e = row.movements[i];
            EXPECT_EQ(m.quantity, e.quantity);
            EXPECT_EQ(m.stockBefore, e.before);
            EXPECT_EQ(m.stockAfter, e.after);
            EXPECT_EQ(m.reason, QString::fromUtf8(e.reason));
            EXPECT_EQ(m.note, QString::fromUtf8(e.note));
            EXPECT_EQ(m.position, saved.position);
            EXPECT_EQ(m.code, QStringLiteral("A-1"));
            EXPECT_EQ(m.description, QStringLiteral("Descrizione di A-1"));
            EXPECT_EQ(m.user, QStringLiteral("mario"));
            EXPECT_EQ(m.computer, QStringLiteral("MAGAZZINO-1"));
            EXPECT_EQ(m.when, QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
            EXPECT_EQ(FormatAmount(m.unitCost), QStringLiteral("2,50"));
        }
    }
}

TEST_F(LedgerTest, RefusesAnUnknownReasonAndAStockThatIsNotWhole)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    Ledger ledger = open();
    EXPECT_THROW(
        ledger.saveCard({card(QStringLiteral("A-1"), QStringLiteral("12")), 1, {{}, QStringLiteral("Regalo"), {}}}),
        StockStepRefused);
    EXPECT_THROW(ledger.saveCard({card(QStringLiteral("A-1"), QStringLiteral("2,5")), 1, {}}), std::invalid_argument);
    EXPECT_EQ(stored(1).text(Campo::Giacenza), QStringLiteral("10"));
    EXPECT_TRUE(ledger.history(1).empty());
}

// A reason goes one way, except the two that correct; a card has one initial stock.
TEST_F(LedgerTest, AReasonMustAgreeWithItsQuantity)
{
    struct Row
    {
        const char* reason;
        std::int64_t quantity;
        bool recorded;
    };
    const Row rows[] = {
        {"Carico da fornitore", 3, true},
        {"Carico da fornitore", -3, false},
        {"Scarico per vendita", -3, true},
        {"Scarico per vendita", 3, false},
        {"Reso", 3, true},
        {"Reso", -3, false},
        {"Giacenza iniziale", -3, false},
        {"Rettifica inventariale", 3, true},
        {"Rettifica inventariale", -3, true},
        {"Altro", 3, true},
        {"Altro", -3, true},
    };
    for (const Row& row : rows) {
        const QString reason = QString::fromUtf8(row.reason);
        SCOPED_TRACE(row.reason + std::to_string(row.quantity));
        QFile::remove(Ledger::path(folder()));
        writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
        Ledger ledger = open();
        if (row.recorded) {
            EXPECT_EQ(ledger.moveStock(1, row.quantity, reason, {}).movements.at(0).reason, reason);
        } else {
            EXPECT_THROW(ledger.moveStock(1, row.quantity, reason, {}), StockStepRefused);
            EXPECT_THROW(ledger.saveCard({card(QStringLiteral("A-1"), QString::number(10 + row.quantity)),
                                          1,
                                          {{{row.quantity, reason, {}}}, {}, {}}}),
                         StockStepRefused);
            EXPECT_EQ(stored(1).text(Campo::Giacenza), QStringLiteral("10"));
            EXPECT_TRUE(ledger.history(1).empty());
        }
    }

    // The initial stock, once: then only a correction changes the figure without a load or sale.
    QFile::remove(Ledger::path(folder()));
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("0"))});
    Ledger ledger = open();
    ledger.moveStock(1, 10, ReasonInitialStock, {});
    EXPECT_THROW(ledger.moveStock(1, 5, ReasonInitialStock, {}), StockStepRefused);
    const std::vector<StockStep> twice{{4, ReasonInitialStock, {}}, {3, ReasonInitialStock, {}}};
    EXPECT_THROW(ledger.saveCard({card(QStringLiteral("B-1"), QStringLiteral("7")), 0, {twice, {}, {}}}),
                 StockStepRefused);
    ledger.moveStock(1, 5, ReasonInventoryAdjustment, {});
    EXPECT_EQ(stored(1).text(Campo::Giacenza), QStringLiteral("15"));
    EXPECT_EQ(ledger.history(1).size(), 2u);
}

TEST_F(LedgerTest, MoveStockAddsToTheStoredCardAndRecomputesItsValue)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"), QStringLiteral("1,50"))});
    Ledger ledger = open();
    ledger.moveStock(1, -12, ReasonSale, QStringLiteral("banco"));
    const TSchedaArticolo after = stored(1);
    EXPECT_EQ(after.text(Campo::Giacenza), QStringLiteral("-2"));
    EXPECT_EQ(after.text(Campo::Valore), QStringLiteral("-3,00"));
    ASSERT_EQ(ledger.history(1).size(), 1u);
    EXPECT_EQ(ledger.history(1)[0].stockAfter, -2);
    EXPECT_THROW(ledger.moveStock(2, 1, ReasonSale, {}), ArchivioError);
}

// A process that saves once leaves what an earlier save left pending to its own save: that save
// settles it in its commit, and every movement keeps its stocks.
TEST_F(LedgerTest, PendingLeftToTheFirstSaveIsSettledByIt)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"), QStringLiteral("1,50"))});
    const char* pending = "SELECT count(*) FROM movimenti WHERE in_sospeso = 1";
    open().moveStock(1, -3, ReasonSale, {});
    ASSERT_EQ(SqliteText(Ledger::path(folder()), pending), QStringLiteral("1"));

    Ledger ledger = Ledger::openForWriting(folder(), Ledger::PendingAtOpen::LeftToTheFirstSave);
    EXPECT_EQ(SqliteText(Ledger::path(folder()), pending), QStringLiteral("1")) << "nothing settled at the open";
    ledger.moveStock(1, 5, ReasonReturn, {});
    EXPECT_EQ(SqliteText(Ledger::path(folder()), pending), QStringLiteral("1")) << "only the new save's movement";
    EXPECT_EQ(stored(1).text(Campo::Giacenza), QStringLiteral("12"));
    const auto history = ledger.history(1);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].stockBefore, 10);
    EXPECT_EQ(history[1].stockAfter, 7);
    EXPECT_EQ(history[0].stockBefore, 7);
    EXPECT_EQ(history[0].stockAfter, 12);
}

TEST_F(LedgerTest, HistoryIsNewestFirstAndPeriodsIncludeBothDays)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("0")), card(QStringLiteral("B-2"), QStringLiteral("0"))});
    const QDate days[] = {QDate(2026, 1, 31), QDate(2026, 2, 1), QDate(2026, 2, 28), QDate(2026, 3, 1)};
    for (const QDate& day : days) {
        for (int position : {1, 2}) {
            Ledger ledger = open(QDateTime(day, QTime(23, 59, 59)));
            ledger.moveStock(position, day.day(), ReasonSupplierLoad, {});
        }
    }
    Ledger ledger = Ledger::openForReading(folder());
    const auto history = ledger.history(2);
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history.front().when.date(), QDate(2026, 3, 1));
    EXPECT_EQ(history.back().when.date(), QDate(2026, 1, 31));

    const auto february = ledger.movements({0, QDate(2026, 2, 1), QDate(2026, 2, 28)});
    ASSERT_EQ(february.size(), 4u);
    EXPECT_EQ(february.front().when.date(), QDate(2026, 2, 1));
    EXPECT_EQ(february.back().when.date(), QDate(2026, 2, 28));
    EXPECT_EQ(ledger.movements({1, QDate(2026, 2, 1), {}}).size(), 3u);
    EXPECT_EQ(ledger.movements({}).size(), 8u);
}

TEST_F(LedgerTest, ReadingAMissingLedgerCreatesNothing)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("4"))});
    Ledger ledger = Ledger::openForReading(folder());
    EXPECT_TRUE(ledger.history(1).empty());
    int cards = 0;
    ledger.inventoryAt(QDate(2026, 1, 1), [&](int, const TSchedaArticolo&, const CardAtDate& at) {
        ++cards;
        EXPECT_EQ(at.stock, 4);
    });
    EXPECT_EQ(cards, 1);
    EXPECT_FALSE(QFile::exists(Ledger::path(folder())));
}

// Stock at the end of a day and its value at the weighted average cost of the loads up to it.
TEST_F(LedgerTest, InventoryAtADate)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("0"), QStringLiteral("2,00")),
                card(QStringLiteral("B-2"), QStringLiteral("5"), QStringLiteral("3,00")),
                card(QStringLiteral("C-3"), QStringLiteral("8"), QStringLiteral("4,00"))});
    auto at = [this](QDate day, int position, std::int64_t quantity, const QString& cost, const QString& reason) {
        Ledger ledger = open(QDateTime(day, QTime(12, 0)));
        TSchedaArticolo c = stored(position);
        c.setText(Campo::Costo, cost);
        c.setText(Campo::Giacenza, QString::number(WholeStock(c.text(Campo::Giacenza)).value() + quantity));
        ledger.saveCard({c, position, {{{quantity, reason, {}}}, {}, {}}});
    };
    // loads 10 at 2,00 and 30 at 3,00 (average 2,75), sale of 4, a later load at 9,00.
    at(QDate(2026, 1, 10), 1, 10, QStringLiteral("2,00"), ReasonSupplierLoad);
    at(QDate(2026, 1, 20), 1, 30, QStringLiteral("3,00"), ReasonSupplierLoad);
    at(QDate(2026, 1, 31), 1, -4, QStringLiteral("3,00"), ReasonSale);
    at(QDate(2026, 2, 5), 1, 20, QStringLiteral("9,00"), ReasonSupplierLoad);
    // B-2: only a sale, so the card's cost; C-3: no movement at all.
    at(QDate(2026, 1, 15), 2, -2, QStringLiteral("3,00"), ReasonSale);
    // D-4: a new card of 6 at 1,50 on 10 February, then a sale of 9 the same day: below zero.
    {
        Ledger ledger = open(QDateTime(QDate(2026, 2, 10), QTime(8, 0)));
        ledger.saveCard({card(QStringLiteral("D-4"), QStringLiteral("6"), QStringLiteral("1,50")), 0, {}});
    }
    at(QDate(2026, 2, 10), 4, -9, QStringLiteral("1,50"), ReasonSale);

    struct Row
    {
        QDate day;
        int position;
        std::int64_t stock;
        double unitCost;
        double value;
    };
    const Row rows[] = {
        {QDate(2026, 1, 9), 1, 0, 9.0, 0},              // before any load: the card's (current) cost
        {QDate(2026, 1, 10), 1, 10, 2.0, 20},           // a movement counts on its own day
        {QDate(2026, 1, 31), 1, 36, 2.75, 99},          // 40 loaded at 110, 4 sold
        {QDate(2026, 2, 5), 1, 56, 290.0 / 60, 270.67}, // (20 + 90 + 180) / 60
        {QDate(2026, 1, 14), 2, 5, 3.0, 15},            // before the sale
        {QDate(2026, 12, 31), 2, 3, 3.0, 9},            //
        {QDate(2025, 1, 1), 3, 8, 4.0, 32},             // no movements: current stock and cost
        {QDate(2026, 2, 9), 4, 0, 1.5, 0},              // the day before the card was made
        {QDate(2026, 2, 10), 4, -3, 1.5, -4.5},         // its first load, then a sale beyond it
    };
    Ledger ledger = Ledger::openForReading(folder());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.day.toString(Qt::ISODate).toStdString() + " card " + std::to_string(row.position));
        std::optional<CardAtDate> found;
        ledger.inventoryAt(row.day, [&](int position, const TSchedaArticolo&, const CardAtDate& onDay) {
            if (position == row.position)
                found = onDay;
        });
        ASSERT_TRUE(found);
        EXPECT_EQ(found->stock, row.stock);
        EXPECT_DOUBLE_EQ(found->unitCost, row.unitCost);
        EXPECT_DOUBLE_EQ(found->value, row.value);
    }

    // A card appended after the cards were counted (by another copy, meanwhile) counts as it is.
    const MovementsAtDate sums = ledger.movementsAt(QDate(2026, 1, 31), 3);
    const CardAtDate appended = sums.of(4, card(QStringLiteral("D-4"), QStringLiteral("-3"), QStringLiteral("1,50")));
    EXPECT_EQ(appended.stock, -3);
    EXPECT_DOUBLE_EQ(appended.value, -4.5);
}

TEST_F(LedgerTest, CsvForItalianSpreadsheets)
{
    Movement m;
    m.when = QDateTime(QDate(2026, 3, 10), QTime(9, 5, 7));
    m.position = 12;
    m.code = QStringLiteral("VITE;6");
    m.description = QStringLiteral("Vite \"M6\"\ninox");
    m.reason = ReasonSale;
    m.quantity = -3;
    m.stockBefore = 10;
    m.stockAfter = 7;
    m.unitCost = 1234.5;
    // Texts a spreadsheet would run as formulas go after an apostrophe; the numbers stay numbers.
    m.note = QStringLiteral("=HYPERLINK(\"http://esempio.it\";\"città\")");
    m.user = QStringLiteral("-mario");
    m.computer = QStringLiteral("PC1");
    const QByteArray csv = MovementsCsv({m});
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"
                               "Data;Ora;Posizione;Codice articolo;"));
    const QList<QByteArray> lines = csv.mid(3).split('\n');
    ASSERT_EQ(lines.size(), 4); // heading, one row with a quoted line break, nothing after the last CR LF
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_EQ(QString::fromUtf8(lines[1] + '\n' + lines[2] + '\n'),
              QStringLiteral("10/03/2026;09:05:07;12;\"VITE;6\";\"Vite \"\"M6\"\"\ninox\";Scarico per vendita;-3;10;7;"
                             "1234,50;\"'=HYPERLINK(\"\"http://esempio.it\"\";\"\"città\"\")\";'-mario;PC1\r\n"));
}

// A file that is not a usable ledger is reported by kind and never written.
TEST_F(LedgerTest, DamagedForeignOrNewerFilesAreNeverWritten)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    auto sqliteFile = [this](const char* sql) {
        QFile::remove(Ledger::path(folder()));
        SqliteExec(Ledger::path(folder()), sql);
        return fileBytes(Ledger::path(folder()));
    };
    auto damagedLedger = [&] {
        QFile::remove(Ledger::path(folder()));
        Ledger::openForWriting(folder()).moveStock(1, 1, ReasonOther, {});
        QByteArray bytes = fileBytes(Ledger::path(folder()));
        for (qsizetype i = 1024; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7);
        return bytes;
    };
    struct Row
    {
        const char* name;
        QByteArray bytes;
        LedgerError::Kind kind;
    };
    const Row rows[] = {
        {"text", QByteArray("Questo non è un database\n").repeated(100), LedgerError::Kind::Damaged},
        {"cut header", QByteArray("SQLite format 3\0", 16) + QByteArray(80, '\x01'), LedgerError::Kind::Damaged},
        {"another program's database", sqliteFile("CREATE TABLE clienti(nome TEXT)"), LedgerError::Kind::Foreign},
        {"a later version",
         sqliteFile("PRAGMA application_id = 1447841110; PRAGMA user_version = 9;"
                    "CREATE TABLE movimenti(x)"),
         LedgerError::Kind::Newer},
        {"damaged pages", damagedLedger(), LedgerError::Kind::Damaged},
        {"no byte left, beside cards", QByteArray(), LedgerError::Kind::Damaged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile file(Ledger::path(folder()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.bytes);
        file.close();
        auto attempt = [&](auto&& use) {
            try {
                use();
                ADD_FAILURE() << "no error";
            } catch (const LedgerError& error) {
                EXPECT_EQ(error.kind(), row.kind) << error.what();
            }
        };
        attempt([&] { Ledger::openForWriting(folder()).moveStock(1, 1, ReasonOther, {}); });
        attempt([&] {
            Ledger ledger = Ledger::openForReading(folder());
            ledger.history(1);
            ledger.inventoryAt(QDate::currentDate(), [](int, const TSchedaArticolo&, const CardAtDate&) {});
        });
        EXPECT_EQ(fileBytes(Ledger::path(folder())), row.bytes);
        EXPECT_FALSE(QFile::exists(Ledger::path(folder()) + QStringLiteral("-journal")));
    }
    EXPECT_EQ(stored(1).text(Campo::Giacenza), QStringLiteral("11")); // only the sound ledger moved it
}

TEST_F(LedgerTest, AFirstVersionLedgerIsBroughtUpToDateKeepingItsMovements)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    writeOldLedger(1);
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA user_version"), QStringLiteral("1"));
    Ledger ledger = open();
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA user_version"), QString::number(LedgerSchemaVersion));
    ledger.moveStock(1, 5, ReasonSupplierLoad, {});
    const auto history = ledger.history(1);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].user, QStringLiteral("anna"));
    EXPECT_EQ(history[0].stockBefore, 10);
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA journal_mode"), QStringLiteral("delete"));
}

// A ledger of the second version that a copy left with pending movements (it died after
// writing a changed card and a new one): the step to the current version keeps every movement,
// and the pending ones are settled against the cards as before.
TEST_F(LedgerTest, ASecondVersionLedgerWithPendingMovementsKeepsEveryMovement)
{
    const TSchedaArticolo changed = card(QStringLiteral("A-1"), QStringLiteral("12"));
    const TSchedaArticolo added = card(QStringLiteral("N-1"), QStringLiteral("4"));
    writeCards({changed, added});
    {
        auto db = SqliteDb::open(Ledger::path(folder()), SqliteDb::Mode::Create);
        CreateLedgerVersion(*db, 2);
        SqliteStatement insert(*db, "INSERT INTO movimenti (data, utente, computer, posizione, codice, descrizione, "
                                    "quantita, giacenza_prima, giacenza_dopo, costo_unitario, causale, nota, "
                                    "in_sospeso, scheda_n, schede_prima, impronta) "
                                    "VALUES (1767225600, 'anna', 'PC', ?1, ?2, '', ?3, ?4, ?5, 2.5, ?6, '', "
                                    "?7, ?8, ?9, ?10)");
        const auto row = [&](int position, const char* code, int quantity, int before, const QString& reason,
                             bool pending, int key, const TSchedaArticolo* card) {
            insert.bind(1, position).bind(2, QString::fromLatin1(code)).bind(3, quantity).bind(4, before);
            insert.bind(5, before + quantity).bind(6, reason).bind(7, pending ? 1 : 0);
            if (pending)
                insert.bind(8, key).bind(9, 1).bind(10, CardFingerprint(*card));
            insert.run();
        };
        row(1, "A-1", 10, 0, ReasonInitialStock, false, 0, nullptr);
        row(1, "A-1", 2, 10, ReasonInventoryAdjustment, true, 0, &changed);
        row(0, "N-1", 4, 0, ReasonInitialStock, true, 1, &added);
    }
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA user_version"), QStringLiteral("2"));
    Ledger ledger = open();
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA user_version"), QString::number(LedgerSchemaVersion));
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti WHERE in_sospeso = 1"),
              QStringLiteral("0"));
    const auto first = ledger.history(1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].stockBefore, 10);
    EXPECT_EQ(first[0].stockAfter, 12);
    const auto second = ledger.history(2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].code, QStringLiteral("N-1"));
    EXPECT_EQ(second[0].stockAfter, 4);
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA integrity_check"), QStringLiteral("ok"));
}

// An empty ledger file beside an archive without cards is a ledger not begun yet.
TEST_F(LedgerTest, AnEmptyLedgerBesideNoCardIsBegun)
{
    ArchiveBuilder().write(folder());
    QFile(Ledger::path(folder())).open(QIODevice::WriteOnly);
    EXPECT_TRUE(Ledger::openForReading(folder()).movements({}).empty());
    open();
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA user_version"), QString::number(LedgerSchemaVersion));
}

// A card whose stock changed outside the program (an edited or older archive): a change of it,
// by any writer, is refused with the disagreement said, instead of chaining from the new figure
// and hiding the gap; a save that leaves the stock alone still goes through. The difference is
// then recorded as a "Rettifica inventariale" with its cause, after which the card moves again
// and the stock at an earlier date is right.
TEST_F(LedgerTest, AStockChangedOutsideTheProgramIsSaidNotChained)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    open().moveStock(1, 5, ReasonSupplierLoad, {});
    open(); // the movement settled, as the next use of the program does
    {
        Archivio archive = ApriArchivio(folder());
        ScriviScheda(archive, 1, card(QStringLiteral("A-1"), QStringLiteral("877")));
    }
    const QString said = QStringLiteral("La giacenza della scheda 1 non corrisponde al registro dei movimenti: la "
                                        "scheda riporta 877, i movimenti registrati portano a 15.");
    const struct
    {
        const char* name;
        std::function<void(Ledger&)> change;
    } writers[] = {
        {"a movement", [](Ledger& l) { l.moveStock(1, 1, ReasonSupplierLoad, {}); }},
        {"a save",
         [](Ledger& l) {
             l.saveCard({card(QStringLiteral("A-1"), QStringLiteral("900")), 1, {}});
         }},
        {"an import's update",
         [this](Ledger& l) {
             LedgerBatch movements = l.beginBatch();
             Archivio archive = ApriArchivio(folder());
             ArchiveBatch cards(archive);
             movements.write({{card(QStringLiteral("A-1"), QStringLiteral("900")), 1, {}}}, cards);
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        Ledger ledger = open();
        try {
            writer.change(ledger);
            ADD_FAILURE() << "no error";
        } catch (const LedgerError& error) {
            EXPECT_EQ(error.kind(), LedgerError::Kind::Disagrees);
            EXPECT_TRUE(LedgerErrorMessage(error).startsWith(said)) << error.what();
        }
        EXPECT_EQ(stored(1).text(Campo::Giacenza), QStringLiteral("877"));
        EXPECT_EQ(ledger.movements({}).size(), 1u);
    }
    TSchedaArticolo described = card(QStringLiteral("A-1"), QStringLiteral("877"));
    described.setText(Campo::Descrizione, QStringLiteral("Vite rivista"));
    open().saveCard({described, 1, {}});
    EXPECT_EQ(stored(1).text(Campo::Descrizione), QStringLiteral("Vite rivista"));

    Ledger ledger = open();
    EXPECT_THROW(ledger.recordDifference(1, QStringLiteral("  ")), std::invalid_argument);
    const SavedCard adjusted = ledger.recordDifference(1, QStringLiteral("conta di fine anno"));
    ASSERT_EQ(adjusted.movements.size(), 1u);
    EXPECT_EQ(adjusted.movements[0].reason, ReasonInventoryAdjustment);
    EXPECT_EQ(adjusted.movements[0].note, QStringLiteral("conta di fine anno"));
    EXPECT_EQ(adjusted.movements[0].stockBefore, 15);
    EXPECT_EQ(adjusted.movements[0].stockAfter, 877);
    EXPECT_EQ(stored(1).text(Campo::Giacenza), QStringLiteral("877"));
    EXPECT_TRUE(ledger.recordDifference(1, QStringLiteral("di nuovo")).movements.empty());
    EXPECT_EQ(ledger.moveStock(1, -7, ReasonSale, {}).movements[0].stockAfter, 870);
    const MovementsAtDate before = ledger.movementsAt(QDate(2026, 3, 9), 1);
    EXPECT_EQ(before.of(1, 870, std::nullopt).stock, 10);
}

// An archive cut back (an older copy put in its place) while the ledger holds movements of the
// cards it lost: a new card, saved or imported, would take the place of one of them and inherit
// its movements; it is refused with the reason instead, and nothing is written.
TEST_F(LedgerTest, ANewCardNeverInheritsTheMovementsOfACardCutFromTheArchive)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10")), card(QStringLiteral("B-1"), QStringLiteral("4")),
                card(QStringLiteral("C-1"), QStringLiteral("8"))});
    open().moveStock(3, 5, ReasonSupplierLoad, {});
    open(); // settled
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10")), card(QStringLiteral("B-1"), QStringLiteral("4"))});
    const QByteArray archive = fileBytes(PercorsoArchivio(folder()));
    const TSchedaArticolo added = card(QStringLiteral("N-1"), QStringLiteral("7"));
    const struct
    {
        const char* name;
        std::function<void(Ledger&)> add;
    } writers[] = {
        {"a save",
         [&](Ledger& l) {
             l.saveCard({added, 0, {}});
         }},
        {"an import",
         [&](Ledger& l) {
             LedgerBatch movements = l.beginBatch();
             Archivio cards = ApriArchivio(folder());
             ArchiveBatch batch(cards);
             movements.write({{added, 0, {}}}, batch);
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        Ledger ledger = open();
        try {
            writer.add(ledger);
            ADD_FAILURE() << "no error";
        } catch (const LedgerError& error) {
            EXPECT_EQ(error.kind(), LedgerError::Kind::Disagrees);
            EXPECT_TRUE(error.detail().startsWith(QStringLiteral(
                "L'archivio contiene 2 schede, ma il registro dei movimenti ha movimenti di schede fino alla 3")))
                << error.what();
        }
        EXPECT_EQ(fileBytes(PercorsoArchivio(folder())), archive);
        EXPECT_EQ(ledger.movements({}).size(), 1u);
    }
}

// A ledger of the third version is read as it is (a copy that may only read the folder reads
// it too) and brought up to date by the next writer, keeping its movements.
TEST_F(LedgerTest, AThirdVersionLedgerIsReadAsItIsAndBroughtUpToDateByAWriter)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    writeOldLedger(3);
    const QByteArray before = fileBytes(Ledger::path(folder()));
    EXPECT_EQ(Ledger::openForReading(folder()).history(1).size(), 1u);
    EXPECT_EQ(fileBytes(Ledger::path(folder())), before);

    Ledger ledger = open();
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA user_version"), QString::number(LedgerSchemaVersion));
    ledger.moveStock(1, 5, ReasonSupplierLoad, {});
    const auto history = Ledger::openForReading(folder()).history(1);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].user, QStringLiteral("anna"));
    EXPECT_EQ(history[0].stockBefore, 10);
}

// A reader settles pending movements for itself only: the movement of a save whose card was
// written counts, that of a save that died before writing its card does not; neither file is
// touched, and the next writer settles them the same way on the disk.
TEST_F(LedgerTest, AReaderSettlesPendingMovementsInMemoryOnly)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10")), card(QStringLiteral("B-1"), QStringLiteral("4"))});
    open(QDateTime(QDate(2026, 3, 10), QTime(9, 0)))
        .saveCard({card(QStringLiteral("A-1"), QStringLiteral("12")), 1, {}});
    // A save of card 2 that died after storing its movement: the card still holds 4.
    ASSERT_TRUE(SqliteExec(Ledger::path(folder()),
                           "INSERT INTO movimenti (data, utente, computer, posizione, codice, descrizione, quantita, "
                           "giacenza_prima, giacenza_dopo, costo_unitario, causale, nota, in_sospeso, scheda_n, "
                           "schede_prima, impronta) VALUES (1773133200, 'anna', 'PC', 2, 'B-1', '', 3, 4, 7, 2.5, "
                           "'Carico da fornitore', '', 1, 1, 2, 12345)"));
    ASSERT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti WHERE in_sospeso = 1"),
              QStringLiteral("2"));
    const QByteArray ledgerBefore = fileBytes(Ledger::path(folder()));
    const QByteArray archiveBefore = fileBytes(PercorsoArchivio(folder()));

    const auto read = [&] {
        const Ledger ledger = Ledger::openForReading(folder());
        const std::vector<Movement> first = ledger.history(1);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].position, 1);
        EXPECT_EQ(first[0].quantity, 2);
        EXPECT_TRUE(ledger.history(2).empty());
        EXPECT_EQ(ledger.movements({}).size(), 1u);
        EXPECT_EQ(ledger.movements({1, {}, {}}).size(), 1u);
        const MovementsAtDate before = ledger.movementsAt(QDate(2026, 3, 9), 2);
        EXPECT_EQ(before.of(1, 12, std::nullopt).stock, 10);
        EXPECT_EQ(before.of(2, 4, std::nullopt).stock, 4);
    };
    read();
    EXPECT_EQ(fileBytes(Ledger::path(folder())), ledgerBefore);
    EXPECT_EQ(fileBytes(PercorsoArchivio(folder())), archiveBefore);
    EXPECT_FALSE(QFile::exists(Ledger::path(folder()) + QStringLiteral("-journal")));

    open();
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti WHERE in_sospeso = 1"),
              QStringLiteral("0"));
    read();
}

// Many new cards in one call, one sync: each with a stock gets its "Giacenza iniziale".
TEST_F(LedgerTest, ImportedCardsGetTheirInitialStock)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    Ledger ledger = open();
    const std::vector<CardSave> saves = {{card(QStringLiteral("N-1"), QStringLiteral("5")), 0, {}},
                                         {card(QStringLiteral("N-2"), QStringLiteral("0")), 0, {}},
                                         {card(QStringLiteral("N-3"), QStringLiteral("2")), 0, {}}};
    const auto saved = ledger.saveCards(saves);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].position, 2);
    EXPECT_EQ(saved[2].position, 4);
    EXPECT_TRUE(saved[1].movements.empty());
    ASSERT_EQ(ledger.history(4).size(), 1u);
    EXPECT_EQ(ledger.history(4)[0].reason, ReasonInitialStock);
}

// A batch writes its cards through the archive's batch; the stock before each save is the card's
// as stored, or as an earlier save of the same batch left it; a card the batch adds has its
// stock as it leaves it.
TEST_F(LedgerTest, ABatchExplainsEveryCardItWritesEvenTwice)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10")), card(QStringLiteral("B-2"), QStringLiteral("4"))});
    Ledger ledger = open();
    const QString note = QStringLiteral("Importazione da file CSV");
    auto save = [&](const char* code, const char* stock, int position) {
        return CardSave{card(QString::fromLatin1(code), QString::fromLatin1(stock)), position, {{}, {}, note}};
    };
    std::vector<int> first;
    std::vector<int> second;
    {
        LedgerBatch movements = ledger.beginBatch(note);
        Archivio archive = ApriArchivio(folder());
        ArchiveBatch cards(archive);
        first = movements.write({save("A-1", "15", 1), save("N-1", "7", 0), save("N-2", "0", 0)}, cards);
        second = movements.write({save("A-1", "12", 1), save("N-1", "9", 3), save("B-2", "4", 2)}, cards);
        EXPECT_EQ(movements.confirm(cards), 3u);
    }
    EXPECT_EQ(first, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(second, (std::vector<int>{1, 3, 2}));

    const struct
    {
        int position;
        const char* stock;
        std::vector<Expected> movements; // oldest first
    } rows[] = {
        {1, "12", {{5, 10, 15, "Rettifica inventariale", ""}, {-3, 15, 12, "Rettifica inventariale", ""}}},
        {2, "4", {}},
        {3, "9", {{9, 0, 9, "Giacenza iniziale", ""}}}, // one movement, from the card the batch left
        {4, "0", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("card " + std::to_string(row.position));
        EXPECT_EQ(stored(row.position).text(Campo::Giacenza), QString::fromLatin1(row.stock));
        const std::vector<Movement> history = ledger.history(row.position);
        ASSERT_EQ(history.size(), row.movements.size());
        for (std::size_t i = 0; i < history.size(); ++i) {
            const Movement& m = history[history.size() - 1 - i];
            EXPECT_EQ(m.quantity, row.movements[i].quantity);
            EXPECT_EQ(m.stockBefore, row.movements[i].before);
            EXPECT_EQ(m.stockAfter, row.movements[i].after);
            EXPECT_EQ(m.reason, QString::fromUtf8(row.movements[i].reason));
            EXPECT_EQ(m.note, note);
        }
    }
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti WHERE in_sospeso = 1"),
              QStringLiteral("0"));
}

// A batch that only appends has its new cards' movements stored while it writes them; when it
// then writes a card again, a stored one or one of its own, every movement is still right.
TEST_F(LedgerTest, ABatchThatWritesACardAgainAfterAppendingKeepsEveryMovementRight)
{
    const struct
    {
        const char* name;
        int position;
        const char* code;
        const char* stock;
        std::vector<std::int64_t> movements; // cards 1-4, the quantity of each card's one movement or 0
    } rows[] = {
        {"a stored card", 1, "A-1", "4", {-6, 5, 0, 2}},
        {"one of its new cards", 2, "N-1", "9", {0, 9, 0, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(Ledger::path(folder()));
        writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
        Ledger ledger = open();
        {
            LedgerBatch movements = ledger.beginBatch();
            Archivio archive = ApriArchivio(folder());
            ArchiveBatch cards(archive);
            movements.write({{card(QStringLiteral("N-1"), QStringLiteral("5")), 0, {}},
                             {card(QStringLiteral("N-2"), QStringLiteral("0")), 0, {}},
                             {card(QStringLiteral("N-3"), QStringLiteral("2")), 0, {}}},
                            cards);
            movements.write({{card(QString::fromLatin1(row.code), QString::fromLatin1(row.stock)), row.position, {}}},
                            cards);
            movements.confirm(cards);
        }
        for (int position = 1; position <= 4; ++position) {
            SCOPED_TRACE("card " + std::to_string(position));
            const std::int64_t quantity = row.movements[static_cast<std::size_t>(position - 1)];
            const std::vector<Movement> history = ledger.history(position);
            ASSERT_EQ(history.size(), quantity == 0 ? 0u : 1u);
            if (quantity != 0) {
                EXPECT_EQ(history[0].quantity, quantity);
            }
        }
    }
}

// The start-up settles what a copy that died left pending, but never waits for a copy that is
// saving: those pending movements are its own, and it may hold the ledger for a whole import.
TEST_F(LedgerTest, TheStartUpDoesNotWaitForACopyThatIsSaving)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    Ledger ledger = open();
    LedgerBatch movements = ledger.beginBatch();
    Archivio archive = ApriArchivio(folder());
    ArchiveBatch cards(archive);
    movements.write({CardSave{card(QStringLiteral("A-1"), QStringLiteral("12")), 1, {}},
                     CardSave{card(QStringLiteral("N-1"), QStringLiteral("7")), 0, {}}},
                    cards);

    const auto started = std::chrono::steady_clock::now();
    SettlePendingMovements(folder());
    // A copy that waits gives up only after 15 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti WHERE in_sospeso = 1"),
              QStringLiteral("1"));
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM accodamenti"), QStringLiteral("1"));

    EXPECT_EQ(movements.confirm(cards), 2u);
    EXPECT_EQ(ledger.history(1).size(), 1u);
    EXPECT_EQ(ledger.history(2).size(), 1u);

    // An import storing the movements of many new cards holds the database itself until it
    // ends: the start-up does not wait for that either.
    sqlite3* other = nullptr;
    sqlite3_open(QFile::encodeName(Ledger::path(folder())).constData(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto again = std::chrono::steady_clock::now();
    SettlePendingMovements(folder());
    EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::seconds(5)); // a wait ends after 10 s
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// Rows are stored several at a time: more cards than one statement takes, some without a
// movement, each keep their own movement under their own position.
TEST_F(LedgerTest, ABatchLargerThanOneStatementKeepsEachCardsMovement)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    Ledger ledger = open();
    std::vector<CardSave> saves;
    saves.reserve(76);
    for (int i = 0; i < 75; ++i)
        saves.push_back({card(QStringLiteral("N-%1").arg(i), QString::number(i % 4)), 0, {}});
    saves.push_back({card(QStringLiteral("A-1"), QStringLiteral("4")), 1, {}});
    const auto saved = ledger.saveCards(saves);
    ASSERT_EQ(saved.size(), saves.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(i);
        const int position = i < 75 ? static_cast<int>(i) + 2 : 1;
        EXPECT_EQ(saved[i].position, position);
        const std::vector<Movement> history = ledger.history(position);
        ASSERT_EQ(history.size(), saved[i].movements.size());
        if (history.empty())
            continue;
        EXPECT_EQ(history[0].id, saved[i].movements[0].id);
        EXPECT_EQ(history[0].code, saves[i].card.text(Campo::Codice));
        EXPECT_EQ(history[0].stockAfter, i < 75 ? static_cast<std::int64_t>(i % 4) : 4);
    }
    EXPECT_EQ(ledger.movements({}).size(), 57u); // 56 new cards with a stock, one change
}

// A file whose movement ids reach the top of their range (damaged, or edited by hand) takes
// no more movements, and the card keeps its stock.
TEST_F(LedgerTest, ALedgerWithNoIdLeftRefusesTheSave)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    open().moveStock(1, 1, ReasonOther, {});
    ASSERT_TRUE(SqliteExec(Ledger::path(folder()), "UPDATE movimenti SET id = 9223372036854775807"));
    Ledger ledger = open();
    const auto refused = [](auto&& save) {
        try {
            save();
        } catch (const LedgerError& error) {
            return error.kind() == LedgerError::Kind::Damaged;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { ledger.moveStock(1, 2, ReasonOther, {}); }));
    EXPECT_TRUE(refused([&] { ledger.saveCards({{card(QStringLiteral("N-1"), QStringLiteral("3")), 0, {}}}); }));
    EXPECT_EQ(stored(1).text(Campo::Giacenza), QStringLiteral("11"));
    Archivio archive = ApriArchivio(folder());
    EXPECT_EQ(NumeroSchede(archive), 1);
    EXPECT_EQ(ledger.movements({}).size(), 1u);
}

// Ids below zero (an edited file) leave all the room above them: new cards get their movements.
TEST_F(LedgerTest, ALedgerWithIdsBelowZeroTakesNewCards)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    open().moveStock(1, 1, ReasonOther, {});
    ASSERT_TRUE(SqliteExec(Ledger::path(folder()), "UPDATE movimenti SET id = -5"));
    Ledger ledger = open();
    const auto saved = ledger.saveCards({{card(QStringLiteral("N-1"), QStringLiteral("3")), 0, {}}});
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(ledger.history(saved[0].position).size(), 1u);
    EXPECT_EQ(ledger.history(saved[0].position)[0].quantity, 3);
    EXPECT_EQ(ledger.movements({}).size(), 2u);
}

// The mark of an import that died, damaged or edited to a count no archive can have: the
// ledger is refused as damaged and no card gets a second "Giacenza iniziale".
TEST_F(LedgerTest, AnImportMarkNoArchiveCanHaveIsRefused)
{
    for (const char* after : {"-5", "2147483647", "2147483649", "4294967296"}) {
        SCOPED_TRACE(after);
        QFile::remove(Ledger::path(folder()));
        writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
        open().saveCards({{card(QStringLiteral("N-1"), QStringLiteral("3")), 0, {}}});
        const std::string mark = std::string("INSERT INTO accodamenti (dopo_scheda, data, utente, computer, causale, "
                                             "nota) VALUES (") +
                                 after + ", 0, 'x', 'y', 'Giacenza iniziale', '')";
        ASSERT_TRUE(SqliteExec(Ledger::path(folder()), mark.c_str()));
        try {
            open().moveStock(1, 2, ReasonOther, {});
            ADD_FAILURE() << "the save went through";
        } catch (const LedgerError& error) {
            EXPECT_EQ(error.kind(), LedgerError::Kind::Damaged);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "not refused as a damaged ledger: " << error.what();
        }
        EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti"), QStringLiteral("1"));
        EXPECT_EQ(stored(1).text(Campo::Giacenza), QStringLiteral("10"));
    }
}

// A chunk the ledger refuses writes none of its cards; the chunks before it stay for the caller
// to commit or roll back.
TEST_F(LedgerTest, ABatchChunkWithABadStockWritesNothing)
{
    writeCards({card(QStringLiteral("A-1"), QStringLiteral("10"))});
    Ledger ledger = open();
    {
        LedgerBatch movements = ledger.beginBatch();
        Archivio archive = ApriArchivio(folder());
        ArchiveBatch cards(archive);
        movements.write({{card(QStringLiteral("N-1"), QStringLiteral("3")), 0, {}}}, cards);
        EXPECT_THROW(movements.write({{card(QStringLiteral("N-2"), QStringLiteral("1")), 0, {}},
                                      {card(QStringLiteral("A-1"), QStringLiteral("2,5")), 1, {}}},
                                     cards),
                     std::invalid_argument);
        EXPECT_EQ(cards.count(), 2);
        EXPECT_EQ(movements.confirm(cards), 1u);
    }
    EXPECT_EQ(stored(1).text(Campo::Giacenza), QStringLiteral("10"));
    EXPECT_EQ(ledger.movements({}).size(), 1u);
    EXPECT_EQ(ledger.history(2).size(), 1u);
}

// What a movement keeps of a card's code and description: the text as the card reads it, without
// the blanks around it, taken straight from the bytes when they are well-formed UTF-8.
// Each cause of an unusable ledger has its own sentence; the failed statement and the codes are
// for the problem log only.
TEST(LedgerErrorMessages, EachCauseItsOwnSentence)
{
    using Cause = LedgerError::Cause;
    const QString statement = QStringLiteral("(SQLite 13: database or disk is full; errno 28; INSERT INTO movimenti)");
    const struct
    {
        Cause cause;
        const char* start;
    } cases[] = {
        {Cause::Busy, "Attenzione: il registro dei movimenti di magazzino è in uso da un'altra copia del programma"},
        {Cause::DiskFull, "Attenzione: spazio insufficiente sul disco della cartella del programma"},
        {Cause::Denied, "Attenzione: il sistema non permette di accedere al registro dei movimenti di magazzino "
                        "(accesso negato).\n\nAccertarsi di possedere i privilegi di scrittura"},
        {Cause::Other, "Attenzione: il registro dei movimenti di magazzino non può essere usato (accesso "
                       "negato).\n\nIl problema è descritto nel file Velmora.log"},
    };
    QTemporaryDir dir;
    ProblemLog::SetFolder(dir.path() + QLatin1Char('/'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const QString text = LedgerErrorMessage(
            LedgerError(LedgerError::Kind::Inaccessible, QStringLiteral("accesso negato"), c.cause, statement));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.start))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Accertarsi")), c.cause == Cause::Denied);
        EXPECT_FALSE(text.contains(QStringLiteral("INSERT")) || text.contains(QStringLiteral("SQLite")));
    }
    ProblemLog::SetFolder({});
    QFile log(ProblemLog::Path(dir.path() + QLatin1Char('/')));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count(statement.toUtf8()), 4);
}

TEST(LedgerCardText, TrimmedUtf8IsTheCardsTextWithoutBlanks)
{
    const struct
    {
        const char* name;
        std::string bytes;
        bool wellFormed;
    } cases[] = {
        {"plain", " ART-1  ", true},
        {"accents and a dash", "più leggero \xE2\x80\x94", true},
        {"four bytes", "a\xF0\x9F\x98\x80", true},
        {"a zero byte inside", std::string("a\0b", 3), true},
        {"only blanks", "  \t ", true},
        {"byte order mark at the start",
         "\xEF\xBB\xBF"
         "abc ",
         true},
        {"byte order mark after a blank",
         " \xEF\xBB\xBF"
         "abc",
         true},
        {"overlong form", "a\xC0\x80z", false},
        {"surrogate", "a\xED\xA0\x80z", false},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80z", false},
        {"sequence cut short", "abc\xE2\x80", false},
        {"Windows-1252", "caff\xE8 ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.wellFormed);
        TSchedaArticolo card;
        card.setBytes(Campo::Descrizione, c.bytes);
        QByteArray converted;
        const std::string_view text = TrimmedUtf8(card, Campo::Descrizione, converted);
        EXPECT_EQ(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                  TrimBlanks(card.text(Campo::Descrizione)).toUtf8());
    }
}

// A card's stock reads the same whether its bytes take the short way or go through its text.
TEST(LedgerCardText, CardStockReadsAsTheStocksText)
{
    const std::string stocks[] = {"7", " -12 ", "+5", "007", "-0", "999999999999999", "1000000000000000", "2,5", "1e3",
                                  "", "  ", "abc", "12 3", "-",
                                  // A byte-order mark before the 5, in one string.
                                  "\xEF\xBB\xBF" // NOLINT(bugprone-suspicious-missing-comma)
                                  "5",
                                  "9000000000000001"};
    for (const std::string& stock : stocks) {
        SCOPED_TRACE(stock);
        TSchedaArticolo card;
        card.setBytes(Campo::Giacenza, stock);
        EXPECT_EQ(CardStock(card), WholeStock(card.text(Campo::Giacenza)));
    }
}

// Pending rows keep the fingerprint of the card they wait for; a row stored by an earlier copy
// of the program is settled against the value that copy computed, so the values never change.
TEST_F(LedgerTest, CardFingerprintsKeepTheirStoredValues)
{
    TSchedaArticolo full;
    full.data().fill(0xff);
    TSchedaArticolo edges; // text at both ends, zeros between
    edges.setText(Campo::Codice, QStringLiteral("ZZ"));
    edges.setText(Campo::Note, QString(300, QLatin1Char('n')));
    TSchedaArticolo oddZeros; // zero runs of every length up to 17
    for (int i = 0, run = 1; i + run < TSchedaArticolo::Size; i += run + 1, run = run % 17 + 1)
        oddZeros.data()[static_cast<std::size_t>(i)] = static_cast<unsigned char>(run * 13);
    const struct
    {
        const char* name;
        TSchedaArticolo card;
        std::uint64_t print;
    } cases[] = {
        {"empty", TSchedaArticolo(), 7420215474730719207ull},
        {"typical", card(QStringLiteral("A-1"), QStringLiteral("10")), 498859318046552582ull},
        {"full", full, 8982930835412726912ull},
        {"edges", edges, 1476007826941919911ull},
        {"odd zeros", oddZeros, 12164155034683855771ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<std::uint64_t>(CardFingerprint(c.card)), c.print) << c.name;
}

} // namespace
