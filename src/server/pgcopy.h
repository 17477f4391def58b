#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

class PgConnection;

// Rows sent to the server with COPY ... FROM STDIN (FORMAT binary): each value in the server's
// own binary form, so no value is ever read as text or SQL, and a bulk copy costs one round trip
// per megabyte rather than one per row. The columns of each row are added in the order the
// COPY statement names them; the data go out as they fill up.
class PgCopy
{
public:
    // Starts the copy (the statement is the program's own: COPY table (columns) FROM STDIN
    // (FORMAT binary)).
    PgCopy(PgConnection& connection, const char* sql);

    PgCopy& row(int columns);
    PgCopy& add(std::int64_t value);
    PgCopy& add(int value);
    PgCopy& add(const std::optional<double>& value);
    PgCopy& add(const QString& text);
    PgCopy& addBytes(QByteArrayView bytes);
    PgCopy& addMoment(const QDateTime& when);

    // Sends the rest and ends the copy; throws ServerError when the server refused a row.
    void finish();

private:
    void field(QByteArrayView value);
    void flushIfFull();

    PgConnection& m_connection;
    QByteArray m_buffer;
};
