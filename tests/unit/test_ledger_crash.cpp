// Real faults for the ledger: copies of the program killed at random moments while saving, and
// two copies saving into one folder at once.
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"
#include "support/ledgeragreement.h"
#include "support/sqlitetext.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <random>

namespace {

class LedgerFaults : public ::testing::Test
{
protected:
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }

    // Cards 1..count with stock 10 * position, saved before the ledger existed.
    void writeCards(int count)
    {
        ArchiveBuilder builder;
        for (int p = 1; p <= count; ++p) {
            TSchedaArticolo card = ArchiveBuilder::sampleCard(p);
            card.setText(Campo::Giacenza, QString::number(10 * p));
            builder.add(card);
            m_startStock.push_back(10 * p);
        }
        builder.write(folder());
    }

    // Every card's stock is its stock before the ledger plus its movements, each movement
    // starts where the one before ended, and the database is sound.
    void expectCardsAndLedgerAgree()
    {
        Ledger ledger = Ledger::openForWriting(folder());
        EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA integrity_check"), QStringLiteral("ok"));
        EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti WHERE in_sospeso = 1"),
                  QStringLiteral("0"));
        EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM accodamenti"), QStringLiteral("0"));
        Archivio archive = ApriArchivio(folder());
        ReadCards(archive, [&](int position, const TSchedaArticolo& card) {
            const std::int64_t start =
                position <= static_cast<int>(m_startStock.size()) ? m_startStock[std::size_t(position) - 1] : 0;
            std::int64_t stock = start;
            const auto history = ledger.history(position);
            for (auto m = history.rbegin(); m != history.rend(); ++m) {
                EXPECT_EQ(m->stockBefore, stock) << "card " << position << ", movement " << m->id;
                stock += m->quantity;
                EXPECT_EQ(m->stockAfter, stock);
            }
            EXPECT_EQ(WholeStock(card.text(Campo::Giacenza)), stock) << "card " << position;
            return true;
        });
    }

    QTemporaryDir m_dir;
    std::vector<std::int64_t> m_startStock;
};

// An import's way: chunks of new and updated cards, some saved twice, in one pass of the archive.
void saveBatch(const QString& folder, std::mt19937& random)
{
    Ledger ledger = Ledger::openForWriting(folder);
    LedgerBatch movements = ledger.beginBatch();
    Archivio archive = ApriArchivio(folder);
    ArchiveBatch cards(archive);
    for (int chunk = 0; chunk < 3; ++chunk) {
        std::vector<CardSave> saves;
        for (int i = 0; i < 4; ++i) {
            const int position = static_cast<int>(random() % static_cast<unsigned>(cards.count() + 1));
            TSchedaArticolo card = position > 0 ? cards.read(position) : ArchiveBuilder::sampleCard(90 + i);
            card.setText(Campo::Giacenza, QString::number(random() % 40));
            saves.push_back({card, position, {}});
        }
        movements.write(saves, cards);
    }
    movements.confirm(cards);
}

// A copy that saves without pause: stock movements, typed stocks, new cards and batches, at random.
void saveForever(const QString& folder, unsigned seed)
{
    std::mt19937 random(seed);
    Ledger ledger = Ledger::openForWriting(folder);
    for (;;) {
        Archivio archive = ApriArchivio(folder);
        const int count = NumeroSchede(archive);
        const int position = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
        TSchedaArticolo card = LeggiScheda(archive, position);
        ChiudiArchivio(archive);
        const std::int64_t quantity = static_cast<std::int64_t>(random() % 11) - 5;
        switch (random() % 5) {
        case 4:
            saveBatch(folder, random);
            break;
        case 0:
        case 1:
            ledger.moveStock(position, quantity, StockReasons()[random() % 6], QStringLiteral("mossa"));
            break;
        case 2:
            card.setText(Campo::Giacenza, QString::number(random() % 50));
            ledger.saveCard({card, position, {}});
            break;
        default:
            card.setText(Campo::Giacenza, QString::number(random() % 3));
            ledger.saveCard({card, 0, {}});
            break;
        }
    }
}

TEST_F(LedgerFaults, KilledWhileSavingCardAndLedgerAgreeAgain)
{
    writeCards(6);
    std::mt19937 random(20261215);
    constexpr int kKills = 40;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        FaultChild saving([&] {
            saveForever(folder(), static_cast<unsigned>(round));
            return 0;
        });
        const ChildEnd end = saving.killAfter(std::chrono::microseconds(2000 + random() % 60000));
        ASSERT_TRUE(end.signal != 0) << "the saving copy stopped by itself: " << end.exitCode;
        expectCardsAndLedgerAgree();
        if (HasFailure())
            return;
    }
}

// A batch whose second chunk cannot grow the archive (a file-size limit, as a full disk): rolled
// back, nothing stays; killed before the rollback, the first chunk's cards stay with their
// movements and the second chunk's movements, stored before its cards, are dropped.
TEST_F(LedgerFaults, ABatchStoppedPartWayKeepsOnlyTheMovementsOfWrittenCards)
{
    for (const bool rollBack : {true, false}) {
        SCOPED_TRACE(rollBack ? "rolled back" : "killed before the rollback");
        QFile::remove(Ledger::path(folder()));
        m_startStock.clear();
        writeCards(100);
        Ledger::openForWriting(folder()).moveStock(1, 1, ReasonSupplierLoad, {}); // the ledger file exists
        const QByteArray before = [&] {
            QFile file(PercorsoArchivio(folder()));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const long long limit = before.size() + 3LL * TSchedaArticolo::Size;
        FaultChild batch(
            [&] {
                Ledger ledger = Ledger::openForWriting(folder());
                LedgerBatch movements = ledger.beginBatch();
                Archivio archive = ApriArchivio(folder());
                ArchiveBatch cards(archive);
                std::vector<CardSave> chunk;
                for (int i = 1; i <= 3; ++i) {
                    TSchedaArticolo card = ArchiveBuilder::sampleCard(200 + i);
                    card.setText(Campo::Giacenza, QString::number(i));
                    chunk.push_back({card, 0, {}});
                }
                TSchedaArticolo updated = cards.read(2);
                updated.setText(Campo::Giacenza, QStringLiteral("77"));
                chunk.push_back({updated, 2, {}});
                movements.write(chunk, cards);
                try {
                    movements.write(chunk, cards);
                } catch (const ArchivioError&) {
                    if (!rollBack)
                        raise(SIGKILL);
                    cards.rollback(nullptr);
                    movements.abandon();
                    return 0;
                }
                return 4;
            },
            ChildFault::withFileSizeLimit(limit));
        const ChildEnd end = batch.wait();
        if (rollBack)
            ASSERT_TRUE(end.exitedWith(0)) << end.exitCode << " " << end.signal;
        else
            ASSERT_TRUE(end.signal != 0) << end.exitCode;

        Ledger ledger = Ledger::openForReading(folder());
        Archivio archive = ApriArchivio(folder());
        EXPECT_EQ(NumeroSchede(archive), rollBack ? 100 : 103);
        EXPECT_EQ(ledger.movements({}).size(), rollBack ? 1u : 5u);
        EXPECT_EQ(ledger.history(2).size(), rollBack ? 0u : 1u);
        expectCardsAndLedgerAgree();
    }
}

// A batch killed after the mark of its new cards: before any card was written (the archive
// cannot grow) nothing stays; after its cards were written but before their movements, each new
// card gets its "Giacenza iniziale" from the card as written, and nothing else, at the next use
// of the ledger. That use may be another copy saving a new card of its own: the dead batch's
// cards are settled first, so its card is not taken for one of them.
TEST_F(LedgerFaults, ABatchKilledBeforeItsMovementsAreFinalIsSettledFromTheArchive)
{
    const QString note = QStringLiteral("Importazione da file CSV");
    for (const bool cardsWritten : {false, true}) {
        SCOPED_TRACE(cardsWritten ? "killed after its cards were written" : "killed before any card was written");
        QFile::remove(Ledger::path(folder()));
        m_startStock.clear();
        writeCards(100);
        Ledger::openForWriting(folder()).moveStock(1, 1, ReasonSupplierLoad, {});
        Ledger running = Ledger::openForWriting(folder()); // another copy, open all along
        const qint64 sizeBefore = QFileInfo(PercorsoArchivio(folder())).size();
        FaultChild batch(
            [&] {
                Ledger ledger = Ledger::openForWriting(folder());
                LedgerBatch movements = ledger.beginBatch(note);
                Archivio archive = ApriArchivio(folder());
                ArchiveBatch cards(archive);
                std::vector<CardSave> chunk;
                for (int i = 1; i <= 5; ++i) {
                    TSchedaArticolo card = ArchiveBuilder::sampleCard(200 + i);
                    card.setText(Campo::Giacenza, QString::number(i == 3 ? 0 : i));
                    chunk.push_back({card, 0, {}});
                }
                TSchedaArticolo updated = cards.read(2);
                updated.setText(Campo::Giacenza, QStringLiteral("77"));
                chunk.push_back({updated, 2, {}});
                try {
                    movements.write(chunk, cards);
                    TSchedaArticolo again = cards.read(104); // a card of the batch, written again
                    again.setText(Campo::Giacenza, QStringLiteral("40"));
                    movements.write({{again, 104, {}}}, cards);
                } catch (const ArchivioError&) {
                }
                raise(SIGKILL);
                return 0;
            },
            // Before any card was written: the archive cannot grow.
            ChildFault::withFileSizeLimit(cardsWritten ? std::nullopt : std::optional<long long>(sizeBefore)));
        const ChildEnd end = batch.wait();
        ASSERT_TRUE(end.signal != 0) << end.exitCode;
        ASSERT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM accodamenti"), QStringLiteral("1"));

        // The other copy saves a new card of its own.
        TSchedaArticolo own = ArchiveBuilder::sampleCard(300);
        own.setText(Campo::Giacenza, QStringLiteral("9"));
        running.saveCard({own, 0, {}});

        Ledger ledger = Ledger::openForReading(folder());
        Archivio archive = ApriArchivio(folder());
        const int count = NumeroSchede(archive);
        ASSERT_EQ(count, cardsWritten ? 106 : 101);
        EXPECT_EQ(ledger.history(2).size(), cardsWritten ? 1u : 0u);
        const std::int64_t stocks[] = {1, 2, 0, 40, 5};
        for (int p = 101; p < count; ++p) {
            SCOPED_TRACE("card " + std::to_string(p));
            const std::vector<Movement> history = ledger.history(p);
            const std::int64_t stock = stocks[p - 101];
            ASSERT_EQ(history.size(), stock == 0 ? 0u : 1u);
            if (stock == 0)
                continue;
            EXPECT_EQ(history[0].reason, ReasonInitialStock);
            EXPECT_EQ(history[0].note, note);
            EXPECT_EQ(history[0].stockBefore, 0);
            EXPECT_EQ(history[0].quantity, stock);
            EXPECT_EQ(history[0].code, LeggiScheda(archive, p).text(Campo::Codice));
        }
        const std::vector<Movement> ownHistory = ledger.history(count);
        ASSERT_EQ(ownHistory.size(), 1u);
        EXPECT_EQ(ownHistory[0].quantity, 9);
        EXPECT_EQ(ownHistory[0].note, QString());
        expectCardsAndLedgerAgree();
    }
}

// A batch that only appends, killed while its movements are being stored in their open
// transaction (more of them than SQLite keeps in memory, so part is in the file already, the
// rest in a hot journal): the next use rolls that back and derives every movement again.
TEST_F(LedgerFaults, ABatchKilledWhileStoringItsMovementsLeavesASoundLedger)
{
    writeCards(100);
    Ledger::openForWriting(folder()).moveStock(1, 1, ReasonSupplierLoad, {});
    const qint64 ledgerBefore = QFileInfo(Ledger::path(folder())).size();
    constexpr int kChunks = 12;
    constexpr int kChunk = 2048;
    FaultChild batch([&] {
        Ledger ledger = Ledger::openForWriting(folder());
        LedgerBatch movements = ledger.beginBatch(QStringLiteral("Importazione da file CSV"));
        Archivio archive = ApriArchivio(folder());
        ArchiveBatch cards(archive);
        std::vector<CardSave> chunk(kChunk);
        for (int c = 0; c < kChunks; ++c) {
            for (int i = 0; i < kChunk; ++i) {
                chunk[std::size_t(i)].card = ArchiveBuilder::sampleCard(1000 + c * kChunk + i);
                chunk[std::size_t(i)].card.setText(Campo::Giacenza, QString::number(1 + i % 9));
            }
            movements.write(chunk, cards);
        }
        raise(SIGKILL);
        return 0;
    });
    const ChildEnd end = batch.wait();
    ASSERT_TRUE(end.signal != 0) << end.exitCode;
    ASSERT_TRUE(QFile::exists(Ledger::path(folder()) + QStringLiteral("-journal")));
    ASSERT_GT(QFileInfo(Ledger::path(folder())).size(), ledgerBefore); // rows not committed, in the file

    EXPECT_EQ(LedgerDisagreements(folder(), m_startStock), QStringList());
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti"),
              QString::number(1 + kChunks * kChunk));
}

// A ledger that cannot grow (a file-size limit, as a full disk): the save is refused with the
// system's reason in Italian, no card is written and the database stays sound. The ledger's
// first movement has a long note, so that the ledger is larger than the archive will be: the
// limit stops the ledger, not the cards, which are written before their movements are final.
// What fails: the last commit of the thread that stores the new cards' movements; the commit
// that derives them at the end, when the batch also changes a stored card; or, with more
// movements than SQLite keeps in memory, that thread's own writes while the cards are written.
TEST_F(LedgerFaults, ALedgerThatCannotGrowRefusesTheSaveAndSaysWhy)
{
    const struct
    {
        const char* name;
        bool updates;
        int newCards;
        int noteCharacters;
    } cases[] = {
        {"new cards only", false, 300, 600000},
        {"new cards and a stored one", true, 300, 600000},
        {"more new cards than the ledger keeps in memory", false, 10000, 17000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Ledger::path(folder()));
        m_startStock.clear();
        writeCards(4);
        Ledger::openForWriting(folder()).moveStock(1, 1, ReasonSupplierLoad,
                                                   QString(c.noteCharacters, QLatin1Char('n')));
        // Its movement confirmed, and the file without free pages: the batch meets nothing to
        // settle, and its rows need pages beyond the limit.
        Ledger::openForWriting(folder());
        SqliteDb::open(Ledger::path(folder()), SqliteDb::Mode::ReadWrite)->exec("VACUUM");
        const auto cardsBefore = [&] {
            QFile file(PercorsoArchivio(folder()));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        std::vector<CardSave> saves;
        if (c.updates) {
            Archivio archive = ApriArchivio(folder());
            TSchedaArticolo stored = LeggiScheda(archive, 2);
            stored.setText(Campo::Giacenza, QStringLiteral("55"));
            saves.push_back({stored, 2, {}});
        }
        for (int i = 1; i <= c.newCards; ++i) {
            TSchedaArticolo card = ArchiveBuilder::sampleCard(10 + i);
            card.setText(Campo::Descrizione, QString(250, QLatin1Char(static_cast<char>('a' + i % 26))));
            card.setText(Campo::Giacenza, QString::number(i));
            saves.push_back({card, 0, {}});
        }
        const ChildOutcome outcome =
            RunWithFileSizeLimit(QFileInfo(Ledger::path(folder())).size(), [&](QString* message) {
                try {
                    Ledger::openForWriting(folder()).saveCards(saves);
                } catch (const LedgerError& error) {
                    *message = error.detail();
                    return false;
                }
                return true;
            });
        ASSERT_TRUE(outcome.ran);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("spazio insufficiente sul disco")))
            << outcome.message.toStdString();
        EXPECT_LT(outcome.message.size(), 120) << outcome.message.toStdString(); // read in a dialog
        QFile file(PercorsoArchivio(folder()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), cardsBefore);
        EXPECT_EQ(Ledger::openForReading(folder()).movements({}).size(), 1u);
        expectCardsAndLedgerAgree();
    }
}

// Copies started together on a folder without a ledger: each sees the ledger that one of them
// creates, never a half-made file it takes for another program's, and each records its movement.
TEST_F(LedgerFaults, CopiesCreatingTheLedgerAtOnceAllUseIt)
{
    writeCards(2);
    constexpr int kRounds = 10;
    constexpr int kCopies = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QFile::remove(Ledger::path(folder()));
        std::vector<FaultChild> copies;
        copies.reserve(kCopies);
        for (int i = 0; i < kCopies; ++i)
            copies.emplace_back([&] {
                Ledger::openForWriting(folder()).moveStock(1, 1, ReasonOther, {});
                return 0;
            });
        for (FaultChild& copy : copies) {
            const ChildEnd end = copy.wait();
            EXPECT_TRUE(end.exitedWith(0)) << end.exitCode << " " << end.signal;
        }
        EXPECT_EQ(Ledger::openForReading(folder()).history(1).size(), std::size_t{kCopies});
        if (HasFailure())
            return;
    }
}

TEST_F(LedgerFaults, TwoCopiesSavingAtOnceLoseNoMovement)
{
    writeCards(4);
    constexpr int kEach = 500;
    auto copy = [this](int sign) {
        Ledger ledger = Ledger::openForWriting(folder());
        for (int i = 0; i < kEach; ++i)
            ledger.moveStock(1 + i % 4, sign * (1 + i % 7), sign > 0 ? ReasonSupplierLoad : ReasonSale, {});
        return 0;
    };
    FaultChild copies[] = {FaultChild([&] { return copy(1); }), FaultChild([&] { return copy(-1); })};
    for (FaultChild& child : copies) {
        const ChildEnd end = child.wait();
        EXPECT_TRUE(end.exitedWith(0)) << end.exitCode << " " << end.signal;
    }
    Ledger ledger = Ledger::openForReading(folder());
    EXPECT_EQ(ledger.movements({}).size(), 2u * kEach);
    expectCardsAndLedgerAgree();
}

} // namespace
