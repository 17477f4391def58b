/*
 * Reads cards and movements from the server page by page and converts them to the program's types.
 * Each query asks for the rows past the last key seen, in key order, so that key is all that
 * passes from one page to the next, and gaps in the numbering do no harm. A page shorter than its
 * limit ends the reading.
 */
#include "server/servercards.h"

#include "server/pgconnection.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Cards per query: large enough that the round trips do not count, small enough to keep a
// result of a few megabytes in memory.
constexpr int kCardsPerQuery = 4000;
constexpr int kMovementsPerQuery = 20000;

} // namespace

int ServerCardCount(PgConnection& connection)
{
    return static_cast<int>(connection.exec("SELECT schede FROM velmora.archivio").integer(0, 0));
}

TSchedaArticolo CardFromBytes(QByteArrayView bytes)
{
    // Copies at most one record: extra bytes are dropped, and after a short value the rest stays
    // as the new card had it.
    TSchedaArticolo card;
    std::memcpy(card.data().data(), bytes.data(),
                static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), TSchedaArticolo::Size)));
    return card;
}

// The view points into the card itself, so the card must outlive it.
QByteArrayView BytesOfCard(const TSchedaArticolo& card)
{
    return {reinterpret_cast<const char*>(card.data().data()), TSchedaArticolo::Size};
}

void ReadServerCards(PgConnection& connection, int first, const std::function<bool(int, const TSchedaArticolo&)>& visit)
{
    // The query takes positions strictly above this one: first = 5 starts from 4, and 1 or less
    // starts from 0.
    for (int after = std::max(first, 1) - 1;;) {
        PgResult rows = connection.exec("SELECT posizione, scheda FROM velmora.schede WHERE posizione > $1 "
                                        "ORDER BY posizione LIMIT $2",
                                        PgParams().add(after).add(kCardsPerQuery));
        for (int row = 0; row < rows.rows(); ++row) {
            after = static_cast<int>(rows.integer(row, 0));
            if (!visit(after, CardFromBytes(rows.bytes(row, 1))))
                return;
        }
        // With exactly 8000 cards the second page is full, so a third, empty query ends the loop.
        if (rows.rows() < kCardsPerQuery)
            return;
    }
}

Movement MovementFromRow(const PgResult& rows, int row)
{
    Movement m;
    // The numbers follow the order of VELMORA_MOVEMENT_COLUMNS; a column inserted there shifts all
    // those after it.
    m.id = rows.integer(row, 0);
    m.when = rows.moment(row, 1);
    m.user = rows.text(row, 2);
    m.computer = rows.text(row, 3);
    m.position = static_cast<int>(rows.integer(row, 4));
    m.code = rows.text(row, 5);
    m.description = rows.text(row, 6);
    m.quantity = rows.integer(row, 7);
    m.stockBefore = rows.integer(row, 8);
    m.stockAfter = rows.integer(row, 9);
    m.unitCost = rows.optionalReal(row, 10);
    m.reason = rows.text(row, 11);
    m.note = rows.text(row, 12);
    return m;
}

std::vector<Movement> ReadServerMovements(PgConnection& connection)
{
    std::vector<Movement> movements;
    for (std::int64_t after = 0;;) {
        PgResult rows = connection.exec("SELECT " VELMORA_MOVEMENT_COLUMNS
                                        " FROM velmora.movimenti WHERE id > $1 ORDER BY id LIMIT $2",
                                        PgParams().add(after).add(kMovementsPerQuery));
        for (int row = 0; row < rows.rows(); ++row) {
            movements.push_back(MovementFromRow(rows, row));
            after = movements.back().id;
        }
        if (rows.rows() < kMovementsPerQuery)
            return movements;
    }
}
