// Real faults for the ledger: copies of the program killed at random moments while saving, and
// two copies saving into one folder at once.
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "ledger/ledgerlock.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"
#include "support/ledgeragreement.h"
#include "support/sqlitetext.h"
#include "transfer/csvexport.h"
#include "views/inventory.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
            m_startStock.push_back(std::int64_t{10} * p);
        }
        builder.write(folder());
    }

    // Runs body in a child process; returns its pid. The child exits 0 when body returns.
    template <typename Body>
    pid_t child(Body body)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            try {
                body();
                _exit(0);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "child %d: %s\n", static_cast<int>(getpid()), e.what());
                _exit(3);
            } catch (...) {
                _exit(3);
            }
        }
        return pid;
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

// Two pipes between the test and a child: the child says it has got where the test wants it,
// then waits to be let go.
class Handshake
{
public:
    Handshake()
    {
        if (pipe(m_arrived) != 0 || pipe(m_go) != 0)
            throw std::runtime_error("pipe");
    }
    ~Handshake()
    {
        for (const int fd : {m_arrived[0], m_arrived[1], m_go[0], m_go[1]})
            close(fd);
    }
    Handshake(const Handshake&) = delete;
    Handshake& operator=(const Handshake&) = delete;

    // In the child.
    bool arriveAndWait()
    {
        char byte = 0;
        return write(m_arrived[1], &byte, 1) == 1 && read(m_go[0], &byte, 1) == 1;
    }
    // In the test.
    bool waitForArrival()
    {
        char byte = 0;
        return read(m_arrived[0], &byte, 1) == 1;
    }
    bool letGo()
    {
        const char byte = 0;
        return write(m_go[1], &byte, 1) == 1;
    }

private:
    int m_arrived[2];
    int m_go[2];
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
        case 1: {
            // Any reason but the initial stock (once per card), in a direction it allows.
            QString reason = StockReasons()[static_cast<qsizetype>(1 + random() % 5)];
            if (!ReasonRefusal(reason, quantity).isEmpty())
                reason = ReasonInventoryAdjustment;
            ledger.moveStock(position, quantity, reason, QStringLiteral("mossa"));
            break;
        }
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
        const pid_t pid = child([&] { saveForever(folder(), static_cast<unsigned>(round)); });
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 60000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving copy stopped by itself: " << status;
        expectCardsAndLedgerAgree();
        if (HasFailure())
            return;
    }
}

// A batch whose second chunk cannot grow the archive (a file-size limit, as a full disk): rolled
// back, or killed before the rollback and undone by the next copy, nothing of it stays: not the
// first chunk's cards and movements, not the update of a stored card.
TEST_F(LedgerFaults, ABatchStoppedPartWayLeavesNothing)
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
        const pid_t pid = child([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const auto limit = static_cast<rlim_t>(before.size() + qsizetype{3} * TSchedaArticolo::Size);
            const rlimit fileSize{limit, limit};
            setrlimit(RLIMIT_FSIZE, &fileSize);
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
                _exit(0);
            }
            _exit(4);
        });
        int status = 0;
        waitpid(pid, &status, 0);
        if (rollBack)
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        else
            ASSERT_TRUE(WIFSIGNALED(status)) << status;

        Ledger ledger = Ledger::openForWriting(folder());
        QFile file(PercorsoArchivio(folder()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == before);
        EXPECT_EQ(ledger.movements({}).size(), 1u);
        EXPECT_EQ(ledger.history(2).size(), 0u);
        expectCardsAndLedgerAgree();
    }
}

// A batch killed after its mark: before any card was written (the archive cannot grow), or
// after it wrote its new cards, changed a stored one and wrote one of its own again. The next
// copy to take the ledger's lock, here one saving a new card of its own, first undoes the whole
// batch: the archive as it was and none of the batch's movements; its own card comes after the
// cards there were.
TEST_F(LedgerFaults, ABatchKilledBeforeItsMovementsAreFinalIsUndoneWhole)
{
    const QString note = QStringLiteral("Importazione da file CSV");
    for (const bool cardsWritten : {false, true}) {
        SCOPED_TRACE(cardsWritten ? "killed after its cards were written" : "killed before any card was written");
        QFile::remove(Ledger::path(folder()));
        m_startStock.clear();
        writeCards(100);
        Ledger::openForWriting(folder()).moveStock(1, 1, ReasonSupplierLoad, {});
        Ledger running = Ledger::openForWriting(folder()); // another copy, open all along
        const QByteArray before = [&] {
            QFile file(PercorsoArchivio(folder()));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const pid_t pid = child([&] {
            if (!cardsWritten) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit fileSize{static_cast<rlim_t>(before.size()), static_cast<rlim_t>(before.size())};
                setrlimit(RLIMIT_FSIZE, &fileSize);
            }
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
        });
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        ASSERT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM accodamenti"), QStringLiteral("1"));

        // The other copy saves a new card of its own.
        TSchedaArticolo own = ArchiveBuilder::sampleCard(300);
        own.setText(Campo::Giacenza, QStringLiteral("9"));
        EXPECT_EQ(running.saveCard({own, 0, {}}).position, 101);

        QFile file(PercorsoArchivio(folder()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(before.size()) == before); // the cards as they were
        Ledger ledger = Ledger::openForReading(folder());
        EXPECT_EQ(ledger.movements({}).size(), 2u); // the load of card 1 and the new card's stock
        const std::vector<Movement> ownHistory = ledger.history(101);
        ASSERT_EQ(ownHistory.size(), 1u);
        EXPECT_EQ(ownHistory[0].quantity, 9);
        EXPECT_EQ(ownHistory[0].note, QString());
        expectCardsAndLedgerAgree();
    }
}

// A batch killed after its mark, before any card was written, over an archive that ends in a
// partial card: undone, the archive is byte for byte as it was, the partial card included.
TEST_F(LedgerFaults, AnUndoneBatchPutsBackThePartialCardItWroteOver)
{
    writeCards(3);
    Ledger::openForWriting(folder()).moveStock(1, 1, ReasonSupplierLoad, {});
    {
        QFile archive(PercorsoArchivio(folder()));
        ASSERT_TRUE(archive.open(QIODevice::Append));
        archive.write(QByteArray(100, 'x'));
    }
    const QByteArray before = [&] {
        QFile file(PercorsoArchivio(folder()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const pid_t pid = child([&] {
        Ledger ledger = Ledger::openForWriting(folder());
        LedgerBatch movements = ledger.beginBatch();
        Archivio archive = ApriArchivio(folder());
        ArchiveBatch cards(archive);
        TSchedaArticolo updated = cards.read(2);
        updated.setText(Campo::Giacenza, QStringLiteral("77"));
        movements.write({{ArchiveBuilder::sampleCard(9), 0, {}}, {updated, 2, {}}}, cards);
        raise(SIGKILL);
    });
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;

    SettlePendingMovements(folder()); // the next start
    QFile file(PercorsoArchivio(folder()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti"), QStringLiteral("1"));
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM accodamenti"), QStringLiteral("0"));
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM schede_sostituite"), QStringLiteral("0"));
}

// A batch that only appends, killed while its movements are being stored in their open
// transaction (more of them than SQLite keeps in memory by default): until then a reader reads
// the ledger as last committed without waiting, as the rows stay out of the file; after the
// kill the next use rolls back the hot journal and undoes the batch.
TEST_F(LedgerFaults, ABatchKilledWhileStoringItsMovementsLeavesASoundLedger)
{
    writeCards(100);
    Ledger::openForWriting(folder()).moveStock(1, 1, ReasonSupplierLoad, {});
    const qint64 ledgerBefore = QFileInfo(Ledger::path(folder())).size();
    constexpr int kChunks = 12;
    constexpr int kChunk = 2048;
    Handshake handshake;
    const pid_t pid = child([&] {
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
        if (!handshake.arriveAndWait())
            _exit(5);
        raise(SIGKILL);
    });
    ASSERT_TRUE(handshake.waitForArrival());
    // The batch holds its rows: a reader neither waits nor sees them.
    EXPECT_EQ(Ledger::openForReading(folder()).movements({}).size(), 1u);
    ASSERT_TRUE(handshake.letGo());
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_TRUE(QFile::exists(Ledger::path(folder()) + QStringLiteral("-journal")));
    EXPECT_LT(QFileInfo(Ledger::path(folder())).size(), ledgerBefore + qint64{64} * 1024); // not the rows' megabytes

    EXPECT_EQ(LedgerDisagreements(folder(), m_startStock), QStringList());
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti"), QStringLiteral("1"));
    EXPECT_EQ(QFileInfo(PercorsoArchivio(folder())).size(), 100 * TSchedaArticolo::Size);
}

// A copy killed while its changes were already going into the ledger file leaves a journal that
// must be rolled back before anything reads the file ("hot"). Made here for certain: a writer
// whose cache holds one page spills its changes into the file part-way through a transaction,
// and is killed there. The first copy to come after it may be one that only reads; it reads what
// was committed, and the file is sound.
TEST_F(LedgerFaults, AReaderAfterAWriterKilledMidWriteReadsWhatWasCommitted)
{
    writeCards(3);
    Ledger::openForWriting(folder()).moveStock(1, 1, ReasonSupplierLoad, {});
    const QByteArray path = QFile::encodeName(Ledger::path(folder()));
    const qint64 committedSize = QFileInfo(Ledger::path(folder())).size();
    const pid_t pid = child([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.constData(), &db) != SQLITE_OK ||
            sqlite3_exec(db,
                         "PRAGMA cache_size = 1; BEGIN; CREATE TABLE ingombro (x); "
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                         "INSERT INTO ingombro SELECT randomblob(1000) FROM n;",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(4);
        raise(SIGKILL);
    });
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_GT(QFileInfo(Ledger::path(folder()) + QStringLiteral("-journal")).size(), 0);
    ASSERT_GT(QFileInfo(Ledger::path(folder())).size(), committedSize); // changes went into the file

    try {
        EXPECT_EQ(Ledger::openForReading(folder()).movements({}).size(), 1u);
    } catch (const LedgerError& e) {
        ADD_FAILURE() << e.detail().toStdString();
    }
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM sqlite_master WHERE name = 'ingombro'"),
              QStringLiteral("0"));
}

// While an import writes (here one stopped after its first chunk: an update of card 2 and three
// new cards), readers read the archive and the ledger as last committed, without waiting: the
// inventory, the CSV export, a card's history are those of before the import. A writer is told
// who holds the ledger when it may not wait, and otherwise waits saying why (the wait ends when
// the import does).
TEST_F(LedgerFaults, ReadersReadTheLastCommittedStateWhileAnImportWrites)
{
    writeCards(100);
    Ledger::openForWriting(folder()).moveStock(1, 1, ReasonSupplierLoad, {});
    const InventorySummary inventory = BuildInventory(folder());
    const QString exportBefore = folder() + QStringLiteral("prima.csv");
    ASSERT_TRUE(WriteCsvExport(exportBefore, folder(), nullptr, nullptr, nullptr));

    Handshake handshake;
    const pid_t pid = child([&] {
        Ledger ledger = Ledger::openForWriting(folder());
        LedgerBatch movements = ledger.beginBatch(LedgerBatch::ImportNote);
        Archivio archive = ApriArchivio(folder());
        ArchiveBatch cards(archive);
        TSchedaArticolo updated = cards.read(2);
        updated.setText(Campo::Giacenza, QStringLiteral("77"));
        std::vector<CardSave> chunk{{updated, 2, {}}};
        for (int i = 1; i <= 3; ++i)
            chunk.push_back({ArchiveBuilder::sampleCard(200 + i), 0, {}});
        movements.write(chunk, cards);
        if (!handshake.arriveAndWait())
            _exit(5);
        movements.confirm(cards);
    });
    ASSERT_TRUE(handshake.waitForArrival());

    const InventorySummary during = BuildInventory(folder());
    EXPECT_EQ(during.lines.size(), inventory.lines.size());
    EXPECT_EQ(during.total, inventory.total);
    const QString exportDuring = folder() + QStringLiteral("durante.csv");
    ASSERT_TRUE(WriteCsvExport(exportDuring, folder(), nullptr, nullptr, nullptr));
    QFile before(exportBefore);
    QFile now(exportDuring);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly) && now.open(QIODevice::ReadOnly));
    EXPECT_TRUE(before.readAll() == now.readAll());
    const Ledger reader = Ledger::openForReading(folder());
    EXPECT_TRUE(reader.history(2).empty());
    EXPECT_EQ(reader.movements({}).size(), 1u);
    EXPECT_EQ(BuildInventoryAtDate(folder(), QDate(2099, 12, 31)).lines.size(), inventory.lines.size());
    try {
        LedgerLock lock(folder(), LedgerLock::Patience::DoNotWait);
        ADD_FAILURE() << "the import's lock was had";
    } catch (const LedgerError& error) {
        EXPECT_TRUE(error.detail().startsWith(QStringLiteral("il registro è in uso da un'importazione avviata da ")))
            << error.what();
    }

    // The wait's notice lets the import end: the wait ends with it.
    QStringList notices;
    SetLedgerWaitNotice([&](const QString& text) {
        notices << text;
        EXPECT_TRUE(handshake.letGo());
    });
    Ledger::openForWriting(folder()).moveStock(3, 1, ReasonSupplierLoad, {});
    SetLedgerWaitNotice({});
    EXPECT_EQ(notices, QStringList{QStringLiteral("in attesa che l'importazione in corso termini…")});
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(BuildInventory(folder()).lines.size(), inventory.lines.size() + 3);
    EXPECT_EQ(Ledger::openForReading(folder()).history(2).size(), 1u);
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
        std::vector<pid_t> copies;
        copies.reserve(kCopies);
        for (int i = 0; i < kCopies; ++i)
            copies.push_back(child([&] { Ledger::openForWriting(folder()).moveStock(1, 1, ReasonOther, {}); }));
        for (const pid_t pid : copies) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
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
            ledger.moveStock(1 + i % 4, std::int64_t{sign} * (1 + i % 7), sign > 0 ? ReasonSupplierLoad : ReasonSale,
                             {});
    };
    const pid_t first = child([&] { copy(1); });
    const pid_t second = child([&] { copy(-1); });
    for (const pid_t pid : {first, second}) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Ledger ledger = Ledger::openForReading(folder());
    EXPECT_EQ(ledger.movements({}).size(), 2u * kEach);
    expectCardsAndLedgerAgree();
}

} // namespace
