#pragma once
#include "server/serveraddress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

// The result of one statement, read in libpq's binary format: numbers, bytes and texts as the
// server sends them, without a round trip through text.
class PgResult
{
public:
    explicit PgResult(pg_result* result) : m_result(result) {}
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    ~PgResult();

    int rows() const;
    // Rows an INSERT, UPDATE or DELETE changed.
    std::int64_t changed() const;
    bool isNull(int row, int column) const;
    // An integer column of any width (smallint, integer, bigint).
    std::int64_t integer(int row, int column) const;
    double real(int row, int column) const;
    std::optional<double> optionalReal(int row, int column) const;
    // The bytes of a bytea or text column; valid while the result lives.
    QByteArrayView bytes(int row, int column) const;
    QString text(int row, int column) const;
    // A timestamptz column, in local time.
    QDateTime moment(int row, int column) const;

private:
    pg_result* m_result = nullptr;
};

// The values of one statement, each bound as a parameter ($1, $2, ...): no value is ever pasted
// into the text of a statement.
class PgParams
{
public:
    PgParams& add(std::int64_t value);
    PgParams& add(int value);
    PgParams& add(double value);
    PgParams& add(const std::optional<double>& value);
    PgParams& add(const QString& text);
    PgParams& addBytes(QByteArrayView bytes);
    PgParams& addMoment(const QDateTime& when);
    // None: a null timestamptz.
    PgParams& addMoment(const std::optional<QDateTime>& when);

    int count() const { return static_cast<int>(m_values.size()); }

private:
    friend class PgConnection;
    PgParams& push(unsigned int type, QByteArray value, bool null = false);
    std::vector<unsigned int> m_types;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
};

// One connection to the data server. Every failure throws ServerError: Unreachable (or
// NeedsPassword) on connecting, Lost when the connection breaks, Failed for a refused statement.
class PgConnection
{
public:
    // Connects within the address's connect_timeout. A password typed by the user is given
    // here and kept in memory only.
    static PgConnection open(const ServerAddress& address, const QString& password = {});

    PgConnection(PgConnection&& other) noexcept;
    PgConnection& operator=(PgConnection&& other) noexcept;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;
    ~PgConnection();

    // Runs one statement with its values bound; the result in binary format.
    PgResult exec(const char* sql, const PgParams& params = {});
    // Runs statements written in the program that take no value (the schema's layout).
    void execScript(const char* sql);

    // The connection broke (the server stopped, the network went away).
    bool broken() const;
    // Connects again after a break, within the same timeout.
    void reconnect();

    // COPY ... FROM STDIN: the statement, then the data in pieces, then the end.
    void beginCopy(const char* sql);
    void copyData(QByteArrayView data);
    // Ends the copy; throws when the server refused its data.
    void endCopy();
    // COPY (...) TO STDOUT (FORMAT binary), a statement of the program's own that takes no
    // value: calls onRow with the fields of each row as they arrive (a null field has no data),
    // without holding the whole result in memory.
    void copyRowsOut(const char* sql, const std::function<void(const std::vector<QByteArrayView>& fields)>& onRow);

    const QString& host() const { return m_host; }
    pg_conn* handle() const { return m_conn; }

private:
    PgConnection() = default;
    [[noreturn]] void failStatement(pg_result* result, const char* sql);
    void connect();

    pg_conn* m_conn = nullptr;
    ServerAddress m_address;
    QByteArray m_password;
    QString m_host;
};

// BEGIN ... COMMIT on one connection; rolled back when left without commit(). A broken
// connection rolls back on the server by itself.
class PgTransaction
{
public:
    // begin is the program's own statement: "BEGIN", or one that sets the isolation, such as
    // "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" to read in one snapshot.
    explicit PgTransaction(PgConnection& connection, const char* begin = "BEGIN");
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    ~PgTransaction();
    void commit();

private:
    PgConnection& m_connection;
    bool m_open = true;
};

// A text as the server stores it, UTF-8: the server's texts cannot hold the character 0, which
// reads as a replacement character, as a card's bytes that are no text do.
QByteArray ServerTextBytes(const QString& text);
// A moment as the server's timestamptz holds it: microseconds since 2000-01-01 UTC.
std::int64_t ServerMoment(const QDateTime& when);

// Why a connection attempt failed, in Italian, from libpq's message (English or already
// translated): the common causes have their own sentence, any other is libpq's text.
QString ConnectionFailureReason(const QString& libpqMessage, int timeoutSeconds);
