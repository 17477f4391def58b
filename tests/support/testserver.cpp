/*
 * Gives tests a PostgreSQL server to work on, either the shared one or one of their own. The
 * shared server's connection string comes from the environment; each TestDatabase uses it to
 * create a uniquely named database and drops that in its destructor. OwnTestServer instead drives
 * the throwaway script, passing the same state folder to every action so that they all concern one
 * server. Failures surface as exceptions, except in the two destructors, which swallow them.
 */
#include "support/testserver.h"

#include "server/serveraddress.h"

#include <QFile>
#include <QProcess>
#include <QtGlobal>

#include <atomic>
#include <stdexcept>
#include <unistd.h>

namespace {

std::runtime_error noServer(const QString& why)
{
    return std::runtime_error(
        QStringLiteral("server di prova non raggiungibile: %1 (ctest avvia scripts/pg-throwaway.sh; a mano: "
                       "VELMORA_TEST_SERVER=\"host=... user=...\")")
            .arg(why)
            .toStdString());
}

PgConnection connectTo(const QString& connection)
{
    return PgConnection::open(ParseServerAddress(connection, CurrentServerEnvironment()));
}

// CREATE and DROP DATABASE take no bound values; the name is the test's own, made of digits.
void runOn(const QString& connection, const QByteArray& sql)
{
    // Each call opens a connection of its own on the address given, so administrative statements
    // never go through a test's connection.
    PgConnection admin = connectTo(connection);
    admin.execScript(sql.constData());
}

} // namespace

QString TestServerConnection()
{
    QString given = qEnvironmentVariable("VELMORA_TEST_SERVER");
    // A string given directly wins, and the file is then not looked at.
    if (!given.isEmpty())
        return given;
    const QString file = qEnvironmentVariable("VELMORA_TEST_SERVER_FILE");
    if (file.isEmpty())
        throw noServer(QStringLiteral("VELMORA_TEST_SERVER_FILE non è impostata"));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw noServer(QStringLiteral("%1 non si legge (%2)").arg(file, in.errorString()));
    // Trimming removes the line break a script leaves at the end of the file; a file of blanks
    // alone counts as empty.
    QString connection = QString::fromUtf8(in.readAll()).trimmed();
    if (connection.isEmpty())
        throw noServer(QStringLiteral("%1 è vuoto").arg(file));
    return connection;
}

TestDatabase::TestDatabase() : m_admin(TestServerConnection())
{
    static std::atomic<int> serial{0};
    // The process id separates test programs running at once, the counter the databases within
    // one: process 4321 makes velmora_t4321_1, then velmora_t4321_2.
    m_name = "velmora_t" + QByteArray::number(getpid()) + "_" + QByteArray::number(++serial);
    try {
        // Process ids are reused, so an earlier run may have left a database of this name, and
        // CREATE would fail on it.
        runOn(m_admin, "DROP DATABASE IF EXISTS " + m_name);
        runOn(m_admin, "CREATE DATABASE " + m_name);
    } catch (const std::exception& e) {
        throw noServer(QString::fromUtf8(e.what()));
    }
    m_connection = m_admin + QStringLiteral(" dbname=") + QString::fromLatin1(m_name);
}

TestDatabase::~TestDatabase()
{
    try {
        // Without FORCE the drop is refused while any session is still connected to the database.
        runOn(m_admin, "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    } catch (const std::exception&) {
        // A database left behind goes with the throwaway server.
    }
}

PgConnection TestDatabase::connect() const
{
    return connectTo(m_connection);
}

QString RunThrowawayScript(const QString& action, const QString& state)
{
    QProcess script;
    script.start(QStringLiteral("bash"), {QStringLiteral(VELMORA_PG_SCRIPT), action, state});
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("pg-throwaway.sh %1: %2")
                                     .arg(action, QString::fromUtf8(script.readAllStandardError()))
                                     .toStdString());
    // For "start" this output is the server's connection string, which OwnTestServer extends with
    // a database name.
    return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
}

OwnTestServer::OwnTestServer()
{
    const QString admin = RunThrowawayScript(QStringLiteral("start"), m_state.path());
    runOn(admin, "CREATE DATABASE velmora");
    m_connection = admin + QStringLiteral(" dbname=velmora");
}

OwnTestServer::~OwnTestServer()
{
    try {
        RunThrowawayScript(QStringLiteral("stop"), m_state.path());
    } catch (const std::exception&) {
        // The folder of a server that did not stop is in /tmp, named velmora-pg.*.
    }
}

void OwnTestServer::halt()
{
    // The state folder stays, and m_connection is not read anew after resume(), so clients go on
    // using the same string.
    RunThrowawayScript(QStringLiteral("pause"), m_state.path());
}

void OwnTestServer::resume()
{
    RunThrowawayScript(QStringLiteral("resume"), m_state.path());
}

QString NoServerConnection()
{
    return QStringLiteral("host=/nonexistent/velmora-no-server port=5432 user=velmora dbname=velmora");
}
