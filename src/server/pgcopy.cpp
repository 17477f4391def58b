/*
 * Builds a binary COPY stream in one buffer and hands it to the connection in pieces of about a
 * megabyte. The constructor starts the copy and writes the header. After that each row is a call
 * to row() with its column count, then that many add calls. finish() comes last, since it sends
 * what is still buffered and ends the copy.
 */
#include "server/pgcopy.h"

#include "server/pgconnection.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr qsizetype kFlushBytes = 1 << 20;

template <class T>
void appendBigEndian(QByteArray& buffer, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    buffer.append(bytes, sizeof(T));
}

} // namespace

PgCopy::PgCopy(PgConnection& connection, const char* sql) : m_connection(connection)
{
    m_connection.beginCopy(sql);
    // The binary copy's header: its signature, no flags, no extension.
    m_buffer.append("PGCOPY\n\377\r\n\0", 11);
    appendBigEndian<qint32>(m_buffer, 0);
    appendBigEndian<qint32>(m_buffer, 0);
}

PgCopy& PgCopy::row(int columns)
{
    // The size is checked only here, so a piece ends where a row ends and may pass the limit by
    // one row.
    flushIfFull();
    appendBigEndian<qint16>(m_buffer, static_cast<qint16>(columns));
    return *this;
}

void PgCopy::field(QByteArrayView value)
{
    // An empty value is sent as length 0, which the server keeps distinct from a null.
    appendBigEndian<qint32>(m_buffer, static_cast<qint32>(value.size()));
    m_buffer.append(value.data(), value.size());
}

PgCopy& PgCopy::add(std::int64_t value)
{
    // The length must match the column's width: bigint here, integer in the int overload, because
    // the binary format does not widen numbers.
    appendBigEndian<qint32>(m_buffer, 8);
    appendBigEndian<qint64>(m_buffer, value);
    return *this;
}

PgCopy& PgCopy::add(int value)
{
    appendBigEndian<qint32>(m_buffer, 4);
    appendBigEndian<qint32>(m_buffer, value);
    return *this;
}

PgCopy& PgCopy::add(const std::optional<double>& value)
{
    // Length -1 marks a null, and no bytes follow it.
    if (!value) {
        appendBigEndian<qint32>(m_buffer, -1);
        return *this;
    }
    quint64 bits = 0;
    std::memcpy(&bits, &*value, sizeof bits);
    appendBigEndian<qint32>(m_buffer, 8);
    appendBigEndian<quint64>(m_buffer, bits);
    return *this;
}

PgCopy& PgCopy::add(const QString& text)
{
    field(ServerTextBytes(text));
    return *this;
}

PgCopy& PgCopy::addBytes(QByteArrayView bytes)
{
    field(bytes);
    return *this;
}

PgCopy& PgCopy::addMoment(const QDateTime& when)
{
    appendBigEndian<qint32>(m_buffer, 8);
    appendBigEndian<qint64>(m_buffer, ServerMoment(when));
    return *this;
}

void PgCopy::flushIfFull()
{
    if (m_buffer.size() >= kFlushBytes) {
        m_connection.copyData(m_buffer);
        m_buffer.clear();
    }
}

void PgCopy::finish()
{
    appendBigEndian<qint16>(m_buffer, -1); // the trailer
    m_connection.copyData(m_buffer);
    m_buffer.clear();
    m_connection.endCopy();
}
