#pragma once
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// A connection setting made ready for libpq: a connection string ("host=magazzino.local
// dbname=velmora user=banco1") or URI ("postgresql://banco1@magazzino.local/velmora") taken
// apart by libpq itself, with the program's defaults added where the setting is silent:
//  - connect_timeout=5, so an unreachable server is said within seconds, never a frozen window;
//  - sslmode=require when a host is not this machine (the data cross a network);
//  - application_name=velmora, so the server's administrator sees who is connected.
// A setting that names a password is refused: the password comes from libpq's password file
// (~/.pgpass, PGPASSFILE) or a service file, or is typed and kept in memory only.
struct ServerAddress
{
    // libpq's keywords and their values, in the order given to PQconnectdbParams.
    std::vector<std::pair<QByteArray, QByteArray>> options;
    // What the user knows the server by, for messages: the host named, or "questo computer".
    QString host;
    int timeoutSeconds = 0;

    // The value of a keyword; empty when it is not set.
    QByteArray value(const char* keyword) const;
};

// What the environment says that libpq reads in place of a missing keyword.
struct ServerEnvironment
{
    QString thisMachine;     // this computer's name
    bool sslModeSet = false; // PGSSLMODE
    bool timeoutSet = false; // PGCONNECT_TIMEOUT
    QString hostVariable;    // PGHOST
};
ServerEnvironment CurrentServerEnvironment();

// Throws ServerError (Kind::Setting) for a text libpq cannot read or one that holds a password.
ServerAddress ParseServerAddress(const QString& connection, const ServerEnvironment& environment);

// Whether a host of a connection is this machine: a Unix socket folder, localhost, a loopback
// address or this computer's own name.
bool IsThisMachine(const QString& host, const QString& thisMachine);
