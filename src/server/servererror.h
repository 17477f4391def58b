#pragma once
#include <QString>
#include <stdexcept>

// Why the data server could not be used. Each kind has its own sentence for the user.
class ServerError : public std::runtime_error
{
public:
    enum class Kind
    {
        Setting,       // the connection setting itself is wrong (not a connection string, holds a password)
        Unreachable,   // the server could not be reached or refused the connection
        NeedsPassword, // the server asks for a password and none is known
        Lost,          // the connection broke during an action: nothing of it was saved
        LostAtCommit,  // the connection broke while the server was confirming: it may have saved or not
        NotPrepared,   // the database holds no data of the program (server-prepara makes them)
        Older,         // the database's layout is older than the program's (server-prepara brings it up to date)
        Newer,         // the database was laid out by a later version of the program
        Foreign,       // the database holds a schema of that name that is not the program's
        Failed,        // a statement failed on the server for another reason
    };

    // host: what the user knows the server by ("magazzino.local", "questo computer").
    ServerError(Kind kind, QString host, QString reason, QString diagnostic = {});

    Kind kind() const { return m_kind; }
    const QString& host() const { return m_host; }
    // The reason in Italian, for the user's message.
    const QString& reason() const { return m_reason; }
    // What only the problem log shows: the server's own message, the failed statement's state.
    const QString& diagnostic() const { return m_diagnostic; }
    // The server's five-character error state (SQLSTATE) of a failed statement; empty otherwise.
    const QString& state() const { return m_state; }
    void setState(const QString& state) { m_state = state; }

private:
    Kind m_kind;
    QString m_host;
    QString m_reason;
    QString m_diagnostic;
    QString m_state;
};

// What the user is told, in Italian, one sentence for each kind, naming the server.
QString ServerErrorMessage(const ServerError& error);

// The message a newer layout gives, as the user reads it.
inline const QString NewerServerText =
    QStringLiteral("Il server usa una versione più recente di Velmora: aggiornare il programma");
