#pragma once
#include "ledger/ledgererror.h"

#include <QByteArrayView>
#include <QString>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One connection to an SQLite file. Statements bind their values; no text is ever pasted into
// SQL. Every failure throws LedgerError.
class SqliteDb
{
public:
    enum class Mode
    {
        ReadOnly,
        ReadWrite,
        Create
    };

    // Opens the file; nullopt when Mode is not Create and the file does not exist.
    static std::optional<SqliteDb> open(const QString& path, Mode mode);

    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb();

    // Runs SQL written in the program (schema, pragmas, transactions); never outside text.
    void exec(const char* sql);
    std::int64_t lastInsertId() const;
    // Rows the last INSERT, UPDATE or DELETE changed.
    int changes() const;
    // How long a statement waits for another copy of the program that holds the database
    // (10 seconds unless set).
    void setBusyTimeout(int milliseconds);
    bool readOnly() const { return m_readOnly; }

    [[noreturn]] void fail(int code, const char* what) const;
    sqlite3* handle() const { return m_db; }

private:
    SqliteDb() = default;
    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
};

// One statement's SQL from fixed parts written in the program (a column list and its WHERE),
// appended into one string of the final size. (GCC 12 takes the inlined `std::string(a) + "b"`
// for a write past the string's inline buffer, a false -Warray-bounds that -Werror stops on.)
std::string JoinSql(std::initializer_list<std::string_view> parts);

// A prepared statement; values are bound by their 1-based index.
class SqliteStatement
{
public:
    SqliteStatement(SqliteDb& db, const char* sql);
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    template <std::integral T>
    SqliteStatement& bind(int index, T value)
    {
        return bindInteger(index, static_cast<long long>(value));
    }
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, const QString& text);
    SqliteStatement& bindUtf8(int index, QByteArrayView utf8);
    SqliteStatement& bindNull(int index);
    SqliteStatement& bindBlob(int index, std::span<const unsigned char> bytes);

    // Steps once: true while a row is available.
    bool step();
    // Steps a statement that returns no row, then resets it for the next use.
    void run();
    void reset();

    long long integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;

private:
    SqliteStatement& bindInteger(int index, long long value);

    SqliteDb& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back when left without commit().
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteDb& db);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();
    void commit();

private:
    SqliteDb& m_db;
    bool m_open = true;
};
