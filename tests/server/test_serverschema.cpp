// The program's layout on a server database: made, brought up to date from every earlier version,
// refused when it is newer or not the program's; connecting says why it could not.
#include "archive/stockchange.h"
#include "server/pgconnection.h"
#include "server/servererror.h"
#include "server/serverschema.h"
#include "support/archivebuilder.h"
#include "support/testserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What a ServerError of the call says, and of which kind; fails when nothing is thrown.
ServerError errorOf(const std::function<void()>& call)
{
    // Only ServerError is caught; an exception of another type passes through and fails the test
    // with its own message.
    try {
        call();
    } catch (const ServerError& error) {
        return error;
    }
    // ADD_FAILURE records the failure and lets the function go on, while FAIL could not be used in
    // a function that returns a value. The error returned next only gives the caller something to
    // inspect.
    ADD_FAILURE() << "no ServerError";
    return ServerError(ServerError::Kind::Failed, {}, {});
}

QStringList reasonsOn(PgConnection& db)
{
    // Names are listed one per row without removing repeats, so a reason inserted twice shows up
    // in the comparison.
    QStringList reasons;
    PgResult rows = db.exec("SELECT nome FROM velmora.causali ORDER BY nome");
    for (int row = 0; row < rows.rows(); ++row)
        reasons << rows.text(row, 0);
    return reasons;
}

// Gives each test an empty database and a connection to it. The database is declared first because
// the connection is made from it, and is destroyed last, after the connection has closed.
class ServerSchemaTest : public ::testing::Test
{
protected:
    TestDatabase m_database;
    PgConnection m_db = m_database.connect();
};

TEST_F(ServerSchemaTest, PreparesAnEmptyDatabaseOnce)
{
    EXPECT_EQ(ServerSchemaVersionOf(m_db), 0);
    // PrepareServer returns the version it found, not the one it made: 0 on an empty database, and
    // the current version when there is nothing left to do.
    EXPECT_EQ(PrepareServer(m_db), 0);
    EXPECT_EQ(ServerSchemaVersionOf(m_db), ServerSchemaVersion);
    // Passes by not throwing, as a layout that is not current raises a ServerError.
    CheckServerSchema(m_db);
    QStringList expected = StockReasons();
    expected.sort();
    EXPECT_EQ(reasonsOn(m_db), expected);
    // Again: nothing to do, nothing doubled.
    EXPECT_EQ(PrepareServer(m_db), ServerSchemaVersion);
    EXPECT_EQ(reasonsOn(m_db), expected);
}

// Every earlier version, holding a card and a movement, is brought up to date with its data.
TEST_F(ServerSchemaTest, UpgradesEveryEarlierVersionKeepingTheData)
{
    for (int version = 1; version < ServerSchemaVersion; ++version) {
        SCOPED_TRACE(version);
        // A new database for each version, so that no step is tested on what the round before
        // left.
        TestDatabase database;
        PgConnection db = database.connect();
        CreateServerVersion(db, version);
        EXPECT_EQ(errorOf([&] { CheckServerSchema(db); }).kind(), ServerError::Kind::Older);

        const TSchedaArticolo card = ArchiveBuilder::sampleCard(1);
        // Written in plain SQL, naming only columns that each of these versions must have, instead
        // of through the store, which expects the current layout.
        db.exec("INSERT INTO velmora.schede (posizione, scheda) VALUES (1, $1)",
                PgParams().addBytes(QByteArrayView(reinterpret_cast<const char*>(card.data().data()),
                                                   static_cast<qsizetype>(card.data().size()))));
        // The card count is kept apart from the rows, so it is brought in line with the card just
        // inserted by hand.
        db.exec("UPDATE velmora.archivio SET schede = 1");
        db.exec("INSERT INTO velmora.movimenti (data, utente, computer, posizione, codice, descrizione, quantita, "
                "giacenza_prima, giacenza_dopo, causale, nota) VALUES (now(), 'u', 'c', 1, 'A', 'B', 5, 0, 5, $1, '')",
                PgParams().add(ReasonInitialStock));

        // The return value shows that the upgrade started from this version and did not take the
        // database for an empty one.
        EXPECT_EQ(PrepareServer(db), version);
        CheckServerSchema(db);
        // The subquery puts the movement count beside the card, so one row proves both: a lost or
        // doubled card changes the number of rows, a lost movement the count.
        PgResult kept = db.exec("SELECT scheda, (SELECT count(*) FROM velmora.movimenti) FROM velmora.schede");
        ASSERT_EQ(kept.rows(), 1);
        EXPECT_EQ(kept.bytes(0, 0).toByteArray(),
                  QByteArray(reinterpret_cast<const char*>(card.data().data()), card.data().size()));
        EXPECT_EQ(kept.integer(0, 1), 1);
    }
}

TEST_F(ServerSchemaTest, RefusesANewerLayoutWithItsMessage)
{
    // One version above the current one stands for a database prepared by a newer program.
    CreateServerVersion(m_db, ServerSchemaVersion + 1);
    // Both ways in must refuse: the check before ordinary use, and the preparation, which could
    // otherwise write over a layout it does not know.
    for (const auto& use :
         std::vector<std::function<void()>>{[&] { PrepareServer(m_db); }, [&] { CheckServerSchema(m_db); }}) {
        const ServerError error = errorOf(use);
        EXPECT_EQ(error.kind(), ServerError::Kind::Newer);
        EXPECT_EQ(ServerErrorMessage(error),
                  QStringLiteral("Il server usa una versione più recente di Velmora: aggiornare il programma"));
    }
    // The refused preparation has not lowered the version.
    EXPECT_EQ(ServerSchemaVersionOf(m_db), ServerSchemaVersion + 1);
}

TEST_F(ServerSchemaTest, SaysWhatIsMissingOrNotOurs)
{
    // An empty database is a case of its own: the message names the command that prepares it.
    const ServerError missing = errorOf([&] { CheckServerSchema(m_db); });
    EXPECT_EQ(missing.kind(), ServerError::Kind::NotPrepared);
    EXPECT_TRUE(ServerErrorMessage(missing).contains(QStringLiteral("velmora-cli server-prepara")));

    // A schema with the program's name but without its tables must be told from one not prepared
    // yet, or the preparation would build inside someone else's data.
    m_db.execScript("CREATE SCHEMA velmora; CREATE TABLE velmora.altro (x integer)");
    for (const auto& use :
         std::vector<std::function<void()>>{[&] { PrepareServer(m_db); }, [&] { CheckServerSchema(m_db); }})
        EXPECT_EQ(errorOf(use).kind(), ServerError::Kind::Foreign);
    // The foreign schema is left as it was.
    EXPECT_EQ(m_db.exec("SELECT count(*) FROM velmora.altro").integer(0, 0), 0);
}

// Two copies preparing the same database at once: each step is done once.
TEST_F(ServerSchemaTest, TwoCopiesPreparingAtOnce)
{
    // Each thread writes its own element, so no lock is needed. The -1 is no version, so it cannot
    // pass for a result.
    std::vector<int> before(2, -1);
    std::vector<std::thread> copies;
    copies.reserve(2);
    for (int i = 0; i < 2; ++i) {
        copies.emplace_back([&, i] {
            // Each copy needs its own connection, as two programs would have.
            PgConnection db = m_database.connect();
            before[static_cast<std::size_t>(i)] = PrepareServer(db);
        });
    }
    for (std::thread& copy : copies)
        copy.join();
    // Either copy may come first, so the results are sorted: one found 0 and did the work, the
    // other waited and found it done. Two zeros would mean that both had started from the empty
    // database.
    std::sort(before.begin(), before.end());
    EXPECT_EQ(before, (std::vector<int>{0, ServerSchemaVersion}));
    EXPECT_EQ(reasonsOn(m_db).size(), StockReasons().size());
}

TEST(ServerConnection, SaysWhyItCannotConnect)
{
    const ServerEnvironment environment = CurrentServerEnvironment();
    const struct
    {
        QString connection;
        const char* host;
        const char* reason;
    } cases[] = {
        {NoServerConnection(), "questo computer", "nessun server PostgreSQL è in esecuzione su questo computer"},
        {TestServerConnection() + QStringLiteral(" dbname=velmora_non_esiste"), "questo computer",
         "il database indicato non esiste sul server"},
        {TestServerConnection() + QStringLiteral(" user=nessuno_di_noi"), "questo computer",
         "l'utente indicato non esiste sul server"},
    };
    // All three are the same kind of error; only the reason in the message tells the user what to
    // put right.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connection.toStdString());
        const ServerError error = errorOf([&] { PgConnection::open(ParseServerAddress(c.connection, environment)); });
        EXPECT_EQ(error.kind(), ServerError::Kind::Unreachable);
        EXPECT_EQ(ServerErrorMessage(error),
                  QStringLiteral("Impossibile collegarsi al server %1: %2.").arg(c.host, c.reason));
    }
}

// A port on this machine where the system takes connections that nobody ever answers.
class SilentPort
{
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back. After
    // listen the system completes connections by itself; as accept is never called, the client
    // connects and then waits in vain.
    SilentPort() : m_fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_fd, 4) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no listening socket");
        m_port = ntohs(address.sin_port);
    }
    ~SilentPort() { close(m_fd); }
    // A copy would close the same descriptor a second time.
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return m_port; }

private:
    int m_fd;
    int m_port = 0;
};

// A server that takes the connection and never answers is given up after connect_timeout.
TEST(ServerConnection, GivesUpOnASilentServer)
{
    SilentPort silent;
    const QString connection =
        QStringLiteral("host=127.0.0.1 port=%1 user=velmora dbname=velmora connect_timeout=2").arg(silent.port());
    // The connection itself succeeds here, so the 2 seconds must also cover the wait for the
    // server's first answer.
    const ServerError error =
        errorOf([&] { PgConnection::open(ParseServerAddress(connection, CurrentServerEnvironment())); });
    EXPECT_EQ(error.kind(), ServerError::Kind::Unreachable);
    EXPECT_EQ(ServerErrorMessage(error),
              QStringLiteral("Impossibile collegarsi al server 127.0.0.1: il server non ha risposto entro 2 secondi."));
}

} // namespace
