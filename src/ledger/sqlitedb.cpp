#include "ledger/sqlitedb.h"

#include "platform/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>

namespace {

// How long a statement waits for another copy of the program that holds the database.
constexpr int kBusyTimeoutMs = 10000;

// The reason for a failed call, in Italian. A failed file operation reads like the program's
// other file errors: the system's own reason when SQLite kept it, else the nearest one.
QString reasonOf(int code, int systemError)
{
    const auto system = [systemError](int nearest) { return SystemErrorText(systemError ? systemError : nearest); };
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return LedgerBusyText();
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("il file è danneggiato o non è un database");
    case SQLITE_FULL:
        return system(ENOSPC);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return system(EACCES);
    case SQLITE_CANTOPEN:
        return system(ENOENT);
    case SQLITE_IOERR:
        return system(EIO);
    default:
        return QStringLiteral("errore interno del database");
    }
}

LedgerError::Cause causeOf(int code, int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return LedgerError::Cause::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return LedgerError::Cause::Denied;
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return LedgerError::Cause::Busy;
    case SQLITE_FULL:
        return LedgerError::Cause::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return LedgerError::Cause::Denied;
    default:
        return LedgerError::Cause::Other;
    }
}

// The failed statement as the problem log names it: its first words. An insert of many rows at
// once runs to pages of placeholders.
QString statementName(const char* sql)
{
    constexpr qsizetype kLongest = 60;
    QString name = QString::fromUtf8(sql ? sql : "");
    if (name.size() > kLongest) {
        const qsizetype space = name.lastIndexOf(u' ', kLongest);
        name = name.left(space > 0 ? space : kLongest) + QStringLiteral("...");
    }
    return name;
}

LedgerError::Kind kindOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return LedgerError::Kind::Damaged;
    default:
        return LedgerError::Kind::Inaccessible;
    }
}

// A copy killed while its changes were going into the file leaves the journal that undoes them.
// SQLite rolls it back at the next read of a connection that may write; a read-only connection
// fails on it instead ("accesso negato"), and would until some writer came. So a read-only open
// that finds a journal first reads once through a connection that may write, which rolls it back
// as the next writer would; the journal of a copy still writing is left alone by SQLite's own
// locks. Where the file may not be written the journal stays, and the reader's read says why.
void RollBackAKilledWritersJournal(const QString& path)
{
    if (!QFileInfo::exists(path + QStringLiteral("-journal")))
        return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

} // namespace

std::optional<SqliteDb> SqliteDb::open(const QString& path, Mode mode)
{
    const QFileInfo file(path);
    if (mode != Mode::Create && !file.exists())
        return std::nullopt;
    // SQLite would wait for ever on a named pipe under the ledger's name.
    if (file.exists() && !file.isFile())
        throw LedgerError(LedgerError::Kind::Inaccessible, NotARegularFileText());
    if (mode == Mode::ReadOnly)
        RollBackAKilledWritersJournal(path);
    SqliteDb db;
    int flags = SQLITE_OPEN_NOMUTEX;
    flags |= mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (mode == Mode::Create)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray name = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(name.constData(), &db.m_db, flags, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc, "apertura");
    db.m_readOnly = mode == Mode::ReadOnly;
    sqlite3_extended_result_codes(db.m_db, 1);
    sqlite3_busy_timeout(db.m_db, kBusyTimeoutMs);
    return db;
}

SqliteDb::SqliteDb(SqliteDb&& other) noexcept : m_db(other.m_db), m_readOnly(other.m_readOnly)
{
    other.m_db = nullptr;
}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept
{
    if (this != &other) {
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = other.m_db;
        m_readOnly = other.m_readOnly;
        other.m_db = nullptr;
    }
    return *this;
}

SqliteDb::~SqliteDb()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void SqliteDb::fail(int code, const char* what) const
{
    // The database file keeps the reason of its own last failed call (a write past a size
    // limit, a full disk); the connection only the last one it saw itself.
    int system = 0;
    if (m_db && (code & 0xff) != SQLITE_BUSY) {
        if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_LAST_ERRNO, &system) != SQLITE_OK || system == 0)
            system = sqlite3_system_errno(m_db);
    }
    // The user reads the reason; the statement and the codes go to the problem log.
    const QString diagnostic = QStringLiteral("(SQLite %1: %2; errno %3; %4)")
                                   .arg(code)
                                   .arg(QString::fromUtf8(sqlite3_errstr(code)))
                                   .arg(system)
                                   .arg(statementName(what));
    throw LedgerError(kindOf(code), reasonOf(code, system), causeOf(code, system), diagnostic);
}

void SqliteDb::exec(const char* sql)
{
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql);
}

std::int64_t SqliteDb::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteDb::changes() const
{
    return sqlite3_changes(m_db);
}

void SqliteDb::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
}

std::string JoinSql(std::initializer_list<std::string_view> parts)
{
    std::size_t size = 0;
    for (const std::string_view part : parts)
        size += part.size();
    std::string sql;
    sql.reserve(size);
    for (const std::string_view part : parts)
        sql.append(part);
    return sql;
}

SqliteStatement::SqliteStatement(SqliteDb& db, const char* sql) : m_db(db)
{
    const int rc = sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc, sql);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

SqliteStatement& SqliteStatement::bindInteger(int index, long long value)
{
    if (const int rc = sqlite3_bind_int64(m_stmt, index, value); rc != SQLITE_OK)
        m_db.fail(rc, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value)
{
    if (const int rc = sqlite3_bind_double(m_stmt, index, value); rc != SQLITE_OK)
        m_db.fail(rc, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const QString& text)
{
    return bindUtf8(index, text.toUtf8());
}

SqliteStatement& SqliteStatement::bindUtf8(int index, QByteArrayView utf8)
{
    if (const int rc = sqlite3_bind_text(m_stmt, index, utf8.data() ? utf8.data() : "", static_cast<int>(utf8.size()),
                                         SQLITE_TRANSIENT); // an empty text, never NULL
        rc != SQLITE_OK)
        m_db.fail(rc, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    if (const int rc = sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
        m_db.fail(rc, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::span<const unsigned char> bytes)
{
    static const unsigned char none = 0; // an empty blob, never NULL
    if (const int rc = sqlite3_bind_blob(m_stmt, index, bytes.empty() ? &none : bytes.data(),
                                         static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        m_db.fail(rc, "bind");
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const int code = sqlite3_errcode(m_db.handle());
    sqlite3_reset(m_stmt);
    m_db.fail(code, sqlite3_sql(m_stmt));
}

void SqliteStatement::run()
{
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

long long SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString SqliteStatement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArray SqliteStatement::blob(int column) const
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

SqliteTransaction::SqliteTransaction(SqliteDb& db) : m_db(db)
{
    m_db.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_open)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit()
{
    m_db.exec("COMMIT");
    m_open = false;
}
