// velmora-cli migra's copies between a folder and a server: whole and checked, byte for byte both
// ways, only into a home without cards, and nothing kept of a copy cut short by a killed client
// or a stopped server.
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "server/datacopy.h"
#include "server/pgconnection.h"
#include "server/servercards.h"
#include "server/servererror.h"
#include "server/serverschema.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"
#include "support/filebytes.h"
#include "support/testserver.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

QString folderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

// Cards as the program writes them, and as other files may hold them: the remains of longer texts
// after a field's text, bytes that are no UTF-8, a length past its field's capacity.
std::vector<TSchedaArticolo> mixedCards(int count)
{
    std::vector<TSchedaArticolo> cards;
    for (int n = 1; n <= count; ++n)
        cards.push_back(ArchiveBuilder::sampleCard(n));
    TSchedaArticolo remains = ArchiveBuilder::sampleCard(count + 1);
    remains.data()[InfoCampo(Campo::Note).offset + 40] = 'x';
    remains.data()[TSchedaArticolo::Size - 1] = 0xFF;
    cards.push_back(remains);
    TSchedaArticolo bytes = ArchiveBuilder::sampleCard(count + 2);
    bytes.setBytes(Campo::Marca, std::string_view("\xC3\x28\xFF\x00 fine", 9));
    cards.push_back(bytes);
    TSchedaArticolo damaged = ArchiveBuilder::sampleCard(count + 3);
    damaged.data()[InfoCampo(Campo::Rigo01).offset] = 255;
    cards.push_back(damaged);
    return cards;
}

// A folder with cards and, for some of them, movements of two days.
void fillFolder(const QString& folder, int cards)
{
    ArchiveBuilder builder;
    for (const TSchedaArticolo& card : mixedCards(cards))
        builder.add(card);
    builder.write(folder);
    Ledger ledger = Ledger::openForWriting(folder);
    ledger.setAuthor(QStringLiteral("banco1"), QStringLiteral("PC-NEGOZIO"));
    for (int day = 1; day <= 2; ++day) {
        ledger.setClock([day] { return QDateTime(QDate(2026, 3, day), QTime(9, 30, 15)); });
        for (int position = 1; position <= cards; position += 3)
            ledger.moveStock(position, std::int64_t{day} * 4, ReasonSupplierLoad,
                             QStringLiteral("bolla %1").arg(position));
        ledger.moveStock(2, -1, ReasonSale, {});
    }
}

class DataCopyTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareServer(m_db); }

    int serverCards() { return ServerCardCount(m_db); }
    std::int64_t serverMovements() { return m_db.exec("SELECT count(*) FROM velmora.movimenti").integer(0, 0); }

    TestDatabase m_database;
    PgConnection m_db = m_database.connect();
    QTemporaryDir m_from;
    QTemporaryDir m_to;
};

TEST_F(DataCopyTest, RoundTripIsByteIdentical)
{
    fillFolder(folderOf(m_from), 40);
    const HomeData original = ReadFolderData(folderOf(m_from));

    const CopyReport up = CopyFolderToServer(folderOf(m_from), m_db);
    EXPECT_EQ(up.cards, 43);
    EXPECT_EQ(up.movements, static_cast<std::int64_t>(original.movements.size()));
    EXPECT_EQ(serverCards(), 43);

    const CopyReport down = CopyServerToFolder(m_db, folderOf(m_to));
    EXPECT_EQ(down.cards, 43);
    EXPECT_EQ(ReadFileBytes(PercorsoArchivio(folderOf(m_to))), ReadFileBytes(PercorsoArchivio(folderOf(m_from))));
    EXPECT_EQ(CopyDifferences(original, ReadFolderData(folderOf(m_to))), QStringList());

    // Both copies go on working: new movements are numbered after the copied ones.
    Ledger copied = Ledger::openForWriting(folderOf(m_to));
    EXPECT_EQ(copied.moveStock(1, 3, ReasonSupplierLoad, {}).movements.front().id, original.movements.back().id + 1);
    PgResult next = m_db.exec(
        "INSERT INTO velmora.movimenti (data, utente, computer, posizione, codice, descrizione, quantita, "
        "giacenza_prima, giacenza_dopo, causale, nota) VALUES (now(), 'u', 'c', 1, '', '', 0, 0, 0, 'Altro', '') "
        "RETURNING id");
    EXPECT_EQ(next.integer(0, 0), original.movements.back().id + 1);
}

TEST_F(DataCopyTest, GoesOnlyIntoAHomeWithoutCards)
{
    fillFolder(folderOf(m_from), 5);
    CopyFolderToServer(folderOf(m_from), m_db);
    const std::int64_t movements = serverMovements();

    // A second copy onto the same server.
    EXPECT_THROW(CopyFolderToServer(folderOf(m_from), m_db), DataCopyFailed);
    EXPECT_EQ(serverCards(), 8);
    EXPECT_EQ(serverMovements(), movements);

    // Back into a folder that has an archive.
    ArchiveBuilder().addSamples(2).write(folderOf(m_to));
    const QByteArray before = ReadFileBytes(PercorsoArchivio(folderOf(m_to)));
    EXPECT_THROW(CopyServerToFolder(m_db, folderOf(m_to)), DataCopyFailed);
    EXPECT_EQ(ReadFileBytes(PercorsoArchivio(folderOf(m_to))), before);
    EXPECT_FALSE(QFile::exists(Ledger::path(folderOf(m_to))));

    // An empty archive file, as any first use leaves, is no archive.
    QTemporaryDir empty;
    QFile(PercorsoArchivio(folderOf(empty))).open(QIODevice::WriteOnly);
    EXPECT_EQ(CopyServerToFolder(m_db, folderOf(empty)).cards, 8);
}

// A folder whose card no longer agrees with its movements is not copied: the copy would carry
// the disagreement to the server.
TEST_F(DataCopyTest, RefusesDataThatDisagreeWithThemselves)
{
    fillFolder(folderOf(m_from), 5);
    Archivio archive = ApriArchivio(folderOf(m_from));
    TSchedaArticolo card = LeggiScheda(archive, 4);
    card.setText(Campo::Giacenza, QStringLiteral("999"));
    ScriviScheda(archive, 4, card);
    ChiudiArchivio(archive);
    try {
        CopyFolderToServer(folderOf(m_from), m_db);
        ADD_FAILURE() << "copied";
    } catch (const DataCopyFailed& failed) {
        ASSERT_EQ(failed.lines().size(), 1);
        EXPECT_TRUE(failed.lines().front().startsWith(QStringLiteral("scheda 4: giacenza 999")));
    }
    EXPECT_EQ(serverCards(), 0);
    EXPECT_EQ(serverMovements(), 0);
}

TEST_F(DataCopyTest, SaysEachDifferenceOfACopy)
{
    fillFolder(folderOf(m_from), 4);
    const HomeData original = ReadFolderData(folderOf(m_from));
    HomeData copy = original;
    copy.cards[2].data()[100] ^= 1;
    copy.movements[1].note = QStringLiteral("altra");
    copy.movements.pop_back();
    EXPECT_EQ(CopyDifferences(original, copy),
              (QStringList{QStringLiteral("la scheda 3 è diversa nella copia"),
                           QStringLiteral("movimenti: %1 nell'originale, %2 nella copia")
                               .arg(original.movements.size())
                               .arg(copy.movements.size()),
                           QStringLiteral("il movimento %1 è diverso nella copia").arg(original.movements[1].id)}));
}

// Holds back every write of movements on the server, so that a copy stops with its cards written
// and its movements on their way; released by rollback().
class MovementsHeldBack
{
public:
    explicit MovementsHeldBack(const QString& connection)
        : m_db(PgConnection::open(ParseServerAddress(connection, CurrentServerEnvironment()))),
          m_watch(PgConnection::open(ParseServerAddress(connection, CurrentServerEnvironment())))
    {
        m_db.exec("BEGIN");
        m_db.exec("LOCK TABLE velmora.movimenti IN SHARE MODE");
    }
    // Waits for a copy to be held at its movements (seen from outside the transaction, whose
    // view of the server's activity stays as it first read it).
    void waitForCopy()
    {
        for (int tries = 0; tries < 3000; ++tries) {
            PgResult held = m_watch.exec("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                         "AND query LIKE 'COPY velmora.movimenti%'");
            if (held.integer(0, 0) > 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "the copy never reached its movements";
    }
    void release()
    {
        if (!m_db.broken())
            m_db.exec("ROLLBACK");
    }

private:
    PgConnection m_db;
    PgConnection m_watch;
};

TEST_F(DataCopyTest, ClientKilledDuringTheCopyLeavesNothing)
{
    fillFolder(folderOf(m_from), 30);
    MovementsHeldBack held(m_database.connection());
    FaultChild copy([&] {
        PgConnection db = m_database.connect();
        CopyFolderToServer(folderOf(m_from), db);
        return 0;
    });
    held.waitForCopy();
    EXPECT_TRUE(copy.killAfter(std::chrono::microseconds(0)).killed());
    held.release();

    EXPECT_EQ(serverCards(), 0);
    EXPECT_EQ(serverMovements(), 0);
    // The next copy finds the server as it was before.
    EXPECT_EQ(CopyFolderToServer(folderOf(m_from), m_db).cards, 33);
}

TEST(DataCopyServerStopped, CopyRolledBackAndTheNextActionReconnects)
{
    OwnTestServer server;
    PgConnection db = PgConnection::open(ParseServerAddress(server.connection(), CurrentServerEnvironment()));
    PrepareServer(db);
    QTemporaryDir from;
    fillFolder(folderOf(from), 10);

    std::optional<ServerError> lost;
    {
        MovementsHeldBack held(server.connection());
        std::thread copy([&] {
            try {
                CopyFolderToServer(folderOf(from), db);
            } catch (const ServerError& error) {
                lost = error;
            }
        });
        held.waitForCopy();
        server.halt();
        copy.join();
    }
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->kind(), ServerError::Kind::Lost);
    EXPECT_TRUE(ServerErrorMessage(*lost).contains(QStringLiteral("niente è stato scritto a metà")));
    EXPECT_TRUE(db.broken());

    server.resume();
    db.reconnect();
    EXPECT_EQ(ServerCardCount(db), 0);
    EXPECT_EQ(CopyFolderToServer(folderOf(from), db).cards, 13);
}

} // namespace
