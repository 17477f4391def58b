/*
 * Wraps libpq for the rest of the program: a connection, its results, its parameters, bulk copies
 * and transactions. Parameters are encoded in the server's binary format with their type, exec
 * sends them and asks for binary results, and PgResult decodes these by the length of each value.
 * Failed statements go through failStatement, which takes over the result and throws a ServerError
 * telling a lost connection from a refused statement. A copy into the server must run as
 * beginCopy, any number of copyData, then endCopy, with no other statement in between.
 */
#include "server/pgconnection.h"

#include "server/servererror.h"

#include <QtEndian>
#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// The type identifiers of the server's built-in types that the program binds.
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt4Oid = 23;
constexpr Oid kTextOid = 25;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kTimestamptzOid = 1184;

// Microseconds between 1970-01-01 and the server's epoch, 2000-01-01 (UTC).
constexpr std::int64_t kServerEpochMicroseconds = 946684800LL * 1000000;

// The binary format wants the most significant byte first: a qint32 of 258 becomes 00 00 01 02. T
// fixes the length, which must suit the type identifier sent with it.
template <class T>
QByteArray bigEndian(T value)
{
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Accepts null, which libpq returns for an absent error field, and drops the line break that ends
// its messages.
QString messageOf(const char* text)
{
    return QString::fromUtf8(text ? text : "").trimmed();
}

} // namespace

// PostgreSQL text cannot hold a zero character, so each is replaced by U+FFFD before the
// conversion to UTF-8.
QByteArray ServerTextBytes(const QString& text)
{
    QString stored = text;
    stored.replace(QChar(0), QChar::ReplacementCharacter);
    return stored.toUtf8();
}

// Milliseconds since 1970 become microseconds since 2000: one second past midnight UTC on
// 2000-01-01 gives 1000000, and earlier moments are negative. PgResult::moment does the reverse.
std::int64_t ServerMoment(const QDateTime& when)
{
    return when.toMSecsSinceEpoch() * 1000 - kServerEpochMicroseconds;
}

// Looks for libpq's English wording and takes the first match, so the order counts. Text that
// matches nothing is returned as it came.
QString ConnectionFailureReason(const QString& libpqMessage, int timeoutSeconds)
{
    const auto has = [&](const char* part) { return libpqMessage.contains(QLatin1String(part), Qt::CaseInsensitive); };
    if (has("timeout expired"))
        return QStringLiteral("il server non ha risposto entro %1 secondi").arg(timeoutSeconds);
    if (has("could not translate host name") || has("Name or service not known"))
        return QStringLiteral("nome del server sconosciuto in rete");
    if (has("Connection refused"))
        return QStringLiteral("il server rifiuta la connessione (è spento, o non è in ascolto su quella porta)");
    // Both parts are needed: the system's error alone may concern some other file, while the
    // socket shows that a local server was sought.
    if (has("No such file or directory") && has("socket"))
        return QStringLiteral("nessun server PostgreSQL è in esecuzione su questo computer");
    if (has("No route to host") || has("Network is unreachable"))
        return QStringLiteral("la rete non arriva al server");
    if (has("password authentication failed"))
        return QStringLiteral("nome utente o password non accettati");
    if (has("no pg_hba.conf entry"))
        return QStringLiteral("il server non ammette questo utente da questo computer");
    if (has("database") && has("does not exist"))
        return QStringLiteral("il database indicato non esiste sul server");
    if (has("role") && has("does not exist"))
        return QStringLiteral("l'utente indicato non esiste sul server");
    // Kept last, because other refusals mention SSL too: a "no pg_hba.conf entry" message can end
    // with "SSL off" and must be explained by its own case above.
    if (has("SSL"))
        return QStringLiteral("la connessione cifrata (SSL) non è riuscita: %1").arg(libpqMessage);
    return libpqMessage.isEmpty() ? QStringLiteral("motivo sconosciuto") : libpqMessage;
}

// ---- PgResult

PgResult::PgResult(PgResult&& other) noexcept : m_result(std::exchange(other.m_result, nullptr)) {}

PgResult& PgResult::operator=(PgResult&& other) noexcept
{
    if (this != &other) {
        // PQclear accepts null, so an empty or moved-from result needs no test here or in the
        // destructor.
        PQclear(m_result);
        m_result = std::exchange(other.m_result, nullptr);
    }
    return *this;
}

PgResult::~PgResult()
{
    PQclear(m_result);
}

int PgResult::rows() const
{
    return PQntuples(m_result);
}

std::int64_t PgResult::changed() const
{
    const char* count = PQcmdTuples(m_result);
    // libpq gives an empty string for commands that count no rows, such as CREATE TABLE; that
    // reads as 0.
    return count && *count ? QByteArray(count).toLongLong() : 0;
}

bool PgResult::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

// The length selects the width, so smallint, integer and bigint columns all work, and moment()
// uses it for timestamps. A null has length 0 and reads as 0: use isNull where the two must be
// told apart.
std::int64_t PgResult::integer(int row, int column) const
{
    const char* value = PQgetvalue(m_result, row, column);
    switch (PQgetlength(m_result, row, column)) {
    case 2:
        return qFromBigEndian<qint16>(value);
    case 4:
        return qFromBigEndian<qint32>(value);
    case 8:
        return qFromBigEndian<qint64>(value);
    default:
        return 0; // null
    }
}

double PgResult::real(int row, int column) const
{
    if (PQgetlength(m_result, row, column) != 8)
        return 0;
    // The eight bytes are put in the machine's order as an integer and then copied bit for bit;
    // converting the integer to double would give another number.
    const quint64 bits = qFromBigEndian<quint64>(PQgetvalue(m_result, row, column));
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::optional<double> PgResult::optionalReal(int row, int column) const
{
    return isNull(row, column) ? std::nullopt : std::optional<double>(real(row, column));
}

// The view points into the result's own memory, so it must not outlive this PgResult. text()
// copies and has no such limit.
QByteArrayView PgResult::bytes(int row, int column) const
{
    return {PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column)};
}

QString PgResult::text(int row, int column) const
{
    return QString::fromUtf8(bytes(row, column));
}

QDateTime PgResult::moment(int row, int column) const
{
    // Works on a timestamptz value, and the division drops what is finer than a millisecond. A
    // null arrives as 0 and comes out as the server's epoch.
    const std::int64_t microseconds = integer(row, column) + kServerEpochMicroseconds;
    return QDateTime::fromMSecsSinceEpoch(microseconds / 1000);
}

// ---- PgParams

PgParams& PgParams::push(unsigned int type, QByteArray value, bool null)
{
    m_types.push_back(type);
    m_values.push_back(std::move(value));
    m_null.push_back(null);
    return *this;
}

PgParams& PgParams::add(std::int64_t value)
{
    return push(kInt8Oid, bigEndian<qint64>(value));
}

PgParams& PgParams::add(int value)
{
    return push(kInt4Oid, bigEndian<qint32>(value));
}

PgParams& PgParams::add(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return push(kFloat8Oid, bigEndian<quint64>(bits));
}

PgParams& PgParams::add(const std::optional<double>& value)
{
    // A null still carries its type, so the server need not infer it from the statement.
    return value ? add(*value) : push(kFloat8Oid, {}, true);
}

PgParams& PgParams::add(const QString& text)
{
    return push(kTextOid, ServerTextBytes(text));
}

PgParams& PgParams::addBytes(QByteArrayView bytes)
{
    return push(kByteaOid, bytes.toByteArray());
}

PgParams& PgParams::addMoment(const QDateTime& when)
{
    return push(kTimestamptzOid, bigEndian<qint64>(ServerMoment(when)));
}

PgParams& PgParams::addMoment(const std::optional<QDateTime>& when)
{
    return when ? addMoment(*when) : push(kTimestamptzOid, {}, true);
}

// ---- PgConnection

PgConnection PgConnection::open(const ServerAddress& address, const QString& password)
{
    PgConnection connection;
    // Stored before connecting because connect() reads them, and kept afterwards so that
    // reconnect() can use them again.
    connection.m_address = address;
    connection.m_password = password.toUtf8();
    connection.m_host = address.host;
    connection.connect();
    return connection;
}

void PgConnection::connect()
{
    // The lists hold bare pointers into m_address and m_password, which must stay unchanged until
    // PQconnectdbParams returns.
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : m_address.options) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    // Left out when empty, so libpq can still look in its own places, such as the password file.
    if (!m_password.isEmpty()) {
        keywords.push_back("password");
        values.push_back(m_password.constData());
    }
    // libpq finds the end of both lists by the null keyword.
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // Closes the previous connection when called from reconnect(); on a first connection m_conn is
    // null and PQfinish does nothing. The last argument below, 0, has the database name taken
    // literally and not as a connection string.
    PQfinish(m_conn);
    m_conn = PQconnectdbParams(keywords.data(), values.data(), 0);
    if (!m_conn)
        throw ServerError(ServerError::Kind::Unreachable, m_host, QStringLiteral("memoria esaurita"));
    if (PQstatus(m_conn) == CONNECTION_OK) {
        // The server's notices (a table that already exists, a lock being waited for) are not
        // for the user: they would land on a terminal or be lost.
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
        return;
    }
    // The message and the password flag belong to the connection, so both are taken before
    // PQfinish frees it.
    const QString message = messageOf(PQerrorMessage(m_conn));
    const bool needsPassword = PQconnectionNeedsPassword(m_conn) != 0;
    PQfinish(m_conn);
    m_conn = nullptr;
    // A kind of its own lets the caller ask for a password and try again. If one was already
    // given, the failure is reported as Unreachable with its reason.
    if (needsPassword && m_password.isEmpty())
        throw ServerError(ServerError::Kind::NeedsPassword, m_host, {}, message);
    throw ServerError(ServerError::Kind::Unreachable, m_host,
                      ConnectionFailureReason(message, m_address.timeoutSeconds), message);
}

PgConnection::PgConnection(PgConnection&& other) noexcept
    : m_conn(std::exchange(other.m_conn, nullptr)), m_address(std::move(other.m_address)),
      m_password(std::move(other.m_password)), m_host(std::move(other.m_host))
{}

// Closes the connection held so far before taking the other's, and leaves the other with a null
// handle, so its destructor closes nothing.
PgConnection& PgConnection::operator=(PgConnection&& other) noexcept
{
    if (this != &other) {
        PQfinish(m_conn);
        m_conn = std::exchange(other.m_conn, nullptr);
        m_address = std::move(other.m_address);
        m_password = std::move(other.m_password);
        m_host = std::move(other.m_host);
    }
    return *this;
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

// Asks libpq for the last known state without contacting the server; a link that has dropped shows
// up only after a statement has failed on it.
bool PgConnection::broken() const
{
    return !m_conn || PQstatus(m_conn) != CONNECTION_OK;
}

// Starts a new server session: an open transaction or session settings of the old one are gone.
void PgConnection::reconnect()
{
    connect();
}

// Always throws, and callers rely on it: they go on as if the statement had worked. It also takes
// ownership of result, which may be null, so they must not clear it.
void PgConnection::failStatement(pg_result* result, const char* sql)
{
    PgResult owned(result);
    const QString message = result ? messageOf(PQresultErrorMessage(result)) : messageOf(PQerrorMessage(m_conn));
    // Tested first, since a dropped connection can also leave an ordinary error result, and the
    // caller must be able to tell the two apart.
    if (broken())
        throw ServerError(ServerError::Kind::Lost, m_host,
                          message.isEmpty() ? QStringLiteral("il server non risponde")
                                            : message.section(QLatin1Char('\n'), 0, 0),
                          message);
    const QString primary = result ? messageOf(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)) : message;
    // The user gets the primary message alone; the diagnostic adds the full one and the first 200
    // characters of the SQL on a single line. Parameter values are not included.
    ServerError error(ServerError::Kind::Failed, m_host, primary.isEmpty() ? message : primary,
                      QStringLiteral("%1 [%2]").arg(message, QString::fromUtf8(sql).simplified().left(200)));
    if (result)
        error.setState(messageOf(PQresultErrorField(result, PG_DIAG_SQLSTATE)));
    throw error;
}

PgResult PgConnection::exec(const char* sql, const PgParams& params)
{
    if (!m_conn)
        throw ServerError(ServerError::Kind::Lost, m_host, QStringLiteral("non collegato"));
    const int n = params.count();
    std::vector<const char*> values(n);
    std::vector<int> lengths(n);
    // All parameters go in binary, and the final 1 in the call asks for binary results, which the
    // readers in PgResult depend on.
    std::vector<int> formats(n, 1);
    for (int i = 0; i < n; ++i) {
        // A null pointer is what libpq takes as SQL null. m_null decides it and not the length,
        // which is 0 for an empty text as well.
        values[i] = params.m_null[i] ? nullptr : params.m_values[i].constData();
        lengths[i] = static_cast<int>(params.m_values[i].size());
    }
    PGresult* result =
        PQexecParams(m_conn, sql, n, params.m_types.data(), values.data(), lengths.data(), formats.data(), 1);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        failStatement(result, sql);
    return PgResult(result);
}

// PQexecParams accepts a single statement, so scripts go through PQexec. It stops at the first
// statement that fails and returns only the last result, which is thus the one to check.
void PgConnection::execScript(const char* sql)
{
    if (!m_conn)
        throw ServerError(ServerError::Kind::Lost, m_host, QStringLiteral("non collegato"));
    PGresult* result = PQexec(m_conn, sql);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        failStatement(result, sql);
    PQclear(result);
}

// On success the connection is in copy mode and takes only copy data until endCopy.
void PgConnection::beginCopy(const char* sql)
{
    if (!m_conn)
        throw ServerError(ServerError::Kind::Lost, m_host, QStringLiteral("non collegato"));
    PGresult* result = PQexec(m_conn, sql);
    if (!result || PQresultStatus(result) != PGRES_COPY_IN)
        failStatement(result, sql);
    PQclear(result);
}

void PgConnection::copyData(QByteArrayView data)
{
    // Success means that libpq has taken the data, not that the server has accepted it; a bad row
    // may surface only in endCopy. There is no result here, so the message comes from the
    // connection.
    if (PQputCopyData(m_conn, data.data(), static_cast<int>(data.size())) != 1)
        failStatement(nullptr, "COPY");
}

void PgConnection::endCopy()
{
    // The null message ends the copy normally; a text there would make the server abort it.
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        failStatement(nullptr, "COPY");
    PGresult* result = PQgetResult(m_conn);
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        failStatement(result, "COPY");
    PQclear(result);
    // The copy ends with one result; anything after it is collected so the next statement starts clean.
    while (PGresult* rest = PQgetResult(m_conn))
        PQclear(rest);
}

void PgConnection::copyRowsOut(const char* sql,
                               const std::function<void(const std::vector<QByteArrayView>& fields)>& onRow)
{
    if (!m_conn)
        throw ServerError(ServerError::Kind::Lost, m_host, QStringLiteral("non collegato"));
    PGresult* started = PQexec(m_conn, sql);
    if (!started || PQresultStatus(started) != PGRES_COPY_OUT)
        failStatement(started, sql);
    PQclear(started);
    // The binary copy's header comes before the first row: its signature, flags and extension.
    constexpr qsizetype kSignature = 11;
    bool header = true;
    std::vector<QByteArrayView> fields;
    for (;;) {
        char* buffer = nullptr;
        // Waits for a whole row and returns its length, -1 at the end and -2 on an error.
        const int length = PQgetCopyData(m_conn, &buffer, 0);
        if (length == -1)
            break; // the copy is over
        if (length < 0)
            failStatement(nullptr, sql);
        // Frees the row at the end of each turn, also when onRow throws. The views in fields point
        // into it, so onRow must copy whatever it wants to keep.
        const std::unique_ptr<char, decltype(&PQfreemem)> owned(buffer, PQfreemem);
        QByteArrayView data(buffer, length);
        if (header) {
            if (data.size() < kSignature + 8)
                failStatement(nullptr, sql);
            // After the 11 signature bytes come 4 of flags and 4 giving the extension's length, so
            // that length is at offset 15 and the rows begin at 19 plus the extension.
            const auto extension = qFromBigEndian<qint32>(data.data() + kSignature + 4);
            data = data.sliced(std::min<qsizetype>(data.size(), kSignature + 8 + std::max(extension, 0)));
            header = false;
        }
        // Nothing is left when the header arrived by itself; the first row then comes with the
        // next call.
        if (data.size() < 2)
            continue;
        const auto count = qFromBigEndian<qint16>(data.data());
        if (count < 0)
            continue; // the trailer
        // After the count, each field has a 4-byte length and its bytes. A row with the int4 7 and
        // a null takes 2 + 4 + 4 + 4 = 14 bytes, as a null is only the length -1.
        qsizetype at = 2;
        fields.clear();
        for (int field = 0; field < count; ++field) {
            if (at + 4 > data.size())
                failStatement(nullptr, sql);
            const auto size = qFromBigEndian<qint32>(data.data() + at);
            at += 4;
            if (size < 0) {
                // A null becomes a view without data, while an empty value still points into the
                // row, so onRow can tell them apart by isNull.
                fields.emplace_back();
                continue;
            }
            if (at + size > data.size())
                failStatement(nullptr, sql);
            fields.push_back(data.sliced(at, size));
            at += size;
        }
        onRow(fields);
    }
    // The end of the rows is not yet success: the final result tells whether the server completed
    // the copy, and the rest is collected to free the connection for the next statement.
    PGresult* result = PQgetResult(m_conn);
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        failStatement(result, sql);
    PQclear(result);
    while (PGresult* rest = PQgetResult(m_conn))
        PQclear(rest);
}

// ---- PgTransaction

PgTransaction::PgTransaction(PgConnection& connection, const char* begin) : m_connection(connection)
{
    m_connection.exec(begin);
}

PgTransaction::~PgTransaction()
{
    // Reached without a commit, also while an exception unwinds, so it calls PQexec directly: exec
    // could throw, which a destructor must not do. On a broken connection nothing is sent, as the
    // server rolls back by itself when the session ends.
    if (m_open && !m_connection.broken()) {
        PGresult* result = PQexec(m_connection.handle(), "ROLLBACK");
        PQclear(result);
    }
}

void PgTransaction::commit()
{
    // Cleared before the attempt: a COMMIT the server refuses ends the transaction as well, so the
    // destructor has nothing to roll back.
    m_open = false;
    try {
        m_connection.exec("COMMIT");
    } catch (const ServerError& error) {
        // A refusal is certain and passes through unchanged. Only a lost connection becomes
        // LostAtCommit, which tells the caller that repeating the work might do it twice.
        if (error.kind() != ServerError::Kind::Lost)
            throw;
        // The server may have confirmed before the connection broke: nobody can tell from here.
        throw ServerError(ServerError::Kind::LostAtCommit, error.host(), error.reason(), error.diagnostic());
    }
}
