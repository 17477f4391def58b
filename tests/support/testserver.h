#pragma once
#include "server/pgconnection.h"

#include <QString>
#include <QTemporaryDir>

// The throwaway PostgreSQL server of the tests (scripts/pg-throwaway.sh): started by the test
// set-up of CTest, which writes its connection string to the file VELMORA_TEST_SERVER_FILE
// names; VELMORA_TEST_SERVER may give the string itself. Every failure to reach it throws: a
// server test that has no server fails, it is never skipped.
QString TestServerConnection();

// A database of its own on the test server for one test, dropped with the object.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The connection string of this database.
    const QString& connection() const { return m_connection; }
    PgConnection connect() const;

private:
    QString m_admin;
    QByteArray m_name;
    QString m_connection;
};

// A server of the test's own, started and stopped through the script, for the tests that stop
// the server under a client; its databases are made as on the shared one.
class OwnTestServer
{
public:
    OwnTestServer();
    ~OwnTestServer();
    OwnTestServer(const OwnTestServer&) = delete;
    OwnTestServer& operator=(const OwnTestServer&) = delete;

    // The connection string of the database "velmora" made on it.
    const QString& connection() const { return m_connection; }
    // Stops the server at once (clients lose their connection), and starts it again.
    void halt();
    void resume();

private:
    QTemporaryDir m_state;
    QString m_connection;
};

// Connection string of an address where nothing listens: a socket folder without a server.
QString NoServerConnection();

// Runs the throwaway script with an action and a state folder; throws when it fails.
QString RunThrowawayScript(const QString& action, const QString& state);
