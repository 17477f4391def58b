// Reading the ledger: a card's history, the movements of a period, the inventory at a date.
#include "archive/archivio.h"
#include "ledger/committedarchive.h"
#include "ledger/ledger.h"
#include "ledger/ledgerstate.h"
#include "platform/numbers.h"

#include <algorithm>
#include <future>
#include <limits>

namespace {

constexpr const char* kColumns = "SELECT id, data, utente, computer, posizione, codice, descrizione, quantita, "
                                 "giacenza_prima, giacenza_dopo, costo_unitario, causale, nota, in_sospeso "
                                 "FROM movimenti ";

Movement movementAt(const SqliteStatement& row)
{
    Movement m;
    m.id = row.integer(0);
    m.when = QDateTime::fromSecsSinceEpoch(row.integer(1));
    m.user = row.text(2);
    m.computer = row.text(3);
    m.position = static_cast<int>(row.integer(4));
    m.code = row.text(5);
    m.description = row.text(6);
    m.quantity = row.integer(7);
    m.stockBefore = row.integer(8);
    m.stockAfter = row.integer(9);
    if (!row.isNull(10))
        m.unitCost = row.real(10);
    m.reason = row.text(11);
    m.note = row.text(12);
    return m;
}

// The card a row counts for: its position, or for a row still pending the one it was settled
// for in the reading (0: dropped).
int positionOf(std::int64_t id, int position, bool pending, const SettledPending& settled)
{
    if (!pending)
        return position;
    const auto it = settled.find(id);
    return it == settled.end() ? 0 : it->second;
}

// The rows of the query; with wanted, only those of that card (pending rows are selected
// whatever their position, which is known once settled).
std::vector<Movement> allRows(SqliteStatement& query, const SettledPending& settled, int wanted = 0)
{
    std::vector<Movement> rows;
    while (query.step()) {
        Movement m = movementAt(query);
        m.position = positionOf(m.id, m.position, query.integer(13) != 0, settled);
        if (m.position > 0 && (wanted == 0 || m.position == wanted))
            rows.push_back(std::move(m));
    }
    return rows;
}

// The first second after the end of the day, local time.
std::int64_t endOfDay(const QDate& date)
{
    return QDateTime(date.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
}

std::int64_t startOfDay(const QDate& date)
{
    return QDateTime(date, QTime(0, 0)).toSecsSinceEpoch();
}

// A sum that wraps instead of overflowing: a hostile file cannot make it undefined.
std::int64_t wrappingSum(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::int64_t wrappingDifference(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

} // namespace

void Ledger::State::settleForReading()
{
    // What a batch not ended stored is dropped: it is writing, or it died and the next writer
    // undoes it whole. Its rows need no card: the archive is not read (nor waited for) for them.
    const std::optional<AppendMarker> marker = FindAppendMarker(*db);
    const std::int64_t first =
        marker && marker->firstMovement ? *marker->firstMovement : std::numeric_limits<std::int64_t>::max();
    SqliteStatement others(*db, "SELECT EXISTS (SELECT 1 FROM movimenti WHERE in_sospeso = 1 AND id < ?1)");
    others.bind(1, first);
    if (others.step() && others.integer(0) != 0) {
        Archivio archive = OpenArchiveForReading(folder);
        for (const Decision& decision : decidePending(archive))
            settled[decision.id] = decision.position;
    }
    SqliteStatement batch(*db, "SELECT id FROM movimenti WHERE in_sospeso = 1 AND id >= ?1");
    batch.bind(1, first);
    while (batch.step())
        settled[batch.integer(0)] = 0;
}

bool Ledger::State::hasLayout()
{
    SqliteStatement query(*db, "PRAGMA user_version");
    return query.step() && query.integer(0) > 0;
}

std::vector<Movement> Ledger::history(int position) const
{
    if (!m_state->db)
        return {};
    if (!m_state->reader)
        m_state->reconcileIfPending();
    // The card's rows through its index, and the pending rows (which a reading may settle on
    // this card) through theirs: one condition "posizione = ?1 OR in_sospeso = 1" would have
    // SQLite scan every movement of the ledger.
    const std::string sql = JoinSql({kColumns, "WHERE posizione = ?1 AND in_sospeso <= ?2 UNION ALL ", kColumns,
                                     "WHERE in_sospeso = 1 AND posizione <> ?1 AND in_sospeso <= ?2 ORDER BY id DESC"});
    SqliteStatement query(*m_state->db, sql.c_str());
    query.bind(1, position).bind(2, m_state->visiblePending());
    return allRows(query, m_state->settled, position);
}

std::vector<Movement> Ledger::movements(const MovementFilter& filter) const
{
    if (!m_state->db)
        return {};
    if (!m_state->reader)
        m_state->reconcileIfPending();
    const std::int64_t from =
        filter.from.isValid() ? startOfDay(filter.from) : std::numeric_limits<std::int64_t>::min();
    const std::int64_t to = filter.to.isValid() ? endOfDay(filter.to) : std::numeric_limits<std::int64_t>::max();
    // One card's rows as in history(); the pending rows by their own index, not by date ("+").
    const std::string sql =
        filter.position > 0
            ? JoinSql({kColumns, "WHERE posizione = ?3 AND data >= ?1 AND data < ?2 AND in_sospeso <= ?4 UNION ALL ",
                       kColumns,
                       "WHERE in_sospeso = 1 AND posizione <> ?3 AND +data >= ?1 AND +data < ?2 AND in_sospeso <= ?4 "
                       "ORDER BY id"})
            : JoinSql({kColumns, "WHERE ?3 = 0 AND data >= ?1 AND data < ?2 AND in_sospeso <= ?4 ORDER BY id"});
    SqliteStatement query(*m_state->db, sql.c_str());
    query.bind(1, from).bind(2, to).bind(3, filter.position).bind(4, m_state->visiblePending());
    return allRows(query, m_state->settled, filter.position);
}

// Adds the movements with an id in [from, to) to sums, in the table's own order: grouping by
// card would sort every movement.
void MovementsAtDate::add(SqliteDb& db, std::int64_t from, std::int64_t to, std::int64_t end,
                          const SettledPending& settled)
{
    // Only the rows that count: those after the end, and loads with a cost before it; SQLite
    // passes over the others (most sales) without handing each one out. Pending rows only where
    // a reading settled some.
    const bool pending = !settled.empty();
    SqliteStatement rows(db, pending
                                 ? "SELECT posizione, data, quantita, costo_unitario, id, in_sospeso FROM movimenti "
                                   "WHERE id >= ?1 AND id < ?2 "
                                   "AND (data >= ?3 OR (quantita > 0 AND costo_unitario IS NOT NULL))"
                                 : "SELECT posizione, data, quantita, costo_unitario FROM movimenti "
                                   "WHERE id >= ?1 AND id < ?2 AND in_sospeso = 0 "
                                   "AND (data >= ?3 OR (quantita > 0 AND costo_unitario IS NOT NULL))");
    rows.bind(1, from).bind(2, to).bind(3, end);
    const std::size_t count = m_sums.size() - 1;
    while (rows.step()) {
        const int stored = static_cast<int>(rows.integer(0));
        const auto p = static_cast<std::size_t>(
            pending ? positionOf(rows.integer(4), stored, rows.integer(5) != 0, settled) : stored);
        if (p < 1 || p > count)
            continue;
        Sums& sums = m_sums[p];
        const std::int64_t quantity = rows.integer(2);
        if (rows.integer(1) >= end) {
            sums.later = wrappingSum(sums.later, quantity);
        } else {
            sums.loaded += static_cast<double>(quantity);
            sums.loadedCost += static_cast<double>(quantity) * rows.real(3);
        }
    }
}

MovementsAtDate Ledger::movementsAt(const QDate& date, int cardCount) const
{
    return movementsBefore(endOfDay(date), cardCount);
}

MovementsAtDate Ledger::movementsAt(const QDateTime& moment, int cardCount) const
{
    return movementsBefore(moment.toSecsSinceEpoch() + 1, cardCount);
}

MovementsAtDate Ledger::movementsBefore(std::int64_t end, int cardCount) const
{
    const auto count = static_cast<std::size_t>(std::max(cardCount, 0));
    MovementsAtDate sums;
    sums.m_sums.assign(count + 1, {});
    if (!m_state->db)
        return sums;
    if (!m_state->reader)
        m_state->reconcileIfPending();
    const SettledPending& visible = m_state->settled;
    std::int64_t last = 0;
    {
        SqliteStatement query(*m_state->db, "SELECT max(id) FROM movimenti");
        if (query.step())
            last = query.integer(0);
    }
    // The ledger is read in two halves at once, the first on a connection of its own.
    std::optional<SqliteDb> second;
    if (last > 1)
        second = SqliteDb::open(Ledger::path(m_state->folder), SqliteDb::Mode::ReadOnly);
    if (!second) {
        sums.add(*m_state->db, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), end,
                 visible);
        return sums;
    }
    const std::int64_t middle = last / 2;
    MovementsAtDate first = sums;
    std::future<void> firstHalf = std::async(std::launch::async, [&] {
        first.add(*second, std::numeric_limits<std::int64_t>::min(), middle, end, visible);
    });
    sums.add(*m_state->db, middle, std::numeric_limits<std::int64_t>::max(), end, visible);
    firstHalf.get();
    for (std::size_t p = 1; p <= count; ++p) {
        MovementsAtDate::Sums& to = sums.m_sums[p];
        const MovementsAtDate::Sums& from = first.m_sums[p];
        to.later = wrappingSum(from.later, to.later);
        to.loaded = from.loaded + to.loaded;
        to.loadedCost = from.loadedCost + to.loadedCost;
    }
    return sums;
}

void MovementsAtDate::set(int position, std::int64_t later, double loaded, double loadedCost)
{
    const auto p = static_cast<std::size_t>(position);
    if (position >= 1 && p < m_sums.size())
        m_sums[p] = Sums{later, loaded, loadedCost};
}

CardAtDate MovementsAtDate::of(int position, std::int64_t currentStock, std::optional<double> cardCost) const
{
    const auto p = static_cast<std::size_t>(position);
    const bool moved = position >= 1 && p < m_sums.size();
    CardAtDate at;
    at.stock = moved ? wrappingDifference(currentStock, m_sums[p].later) : currentStock;
    at.averaged = moved && m_sums[p].loaded > 0;
    at.unitCost = at.averaged ? m_sums[p].loadedCost / m_sums[p].loaded : cardCost.value_or(0);
    at.value = Arrotonda(static_cast<double>(at.stock) * at.unitCost, 2);
    return at;
}

CardAtDate MovementsAtDate::of(int position, const TSchedaArticolo& card) const
{
    return of(position, WholeStock(card.text(Campo::Giacenza)).value_or(0), TextToNumber(card.text(Campo::Costo)));
}

void Ledger::inventoryAt(
    const QDate& date,
    const std::function<void(int position, const TSchedaArticolo& card, const CardAtDate& at)>& visit) const
{
    CommittedArchive archive(m_state->folder);
    const MovementsAtDate sums = movementsAt(date, archive.count());
    archive.readFrom(1, [&](int position, const TSchedaArticolo& card) {
        visit(position, card, sums.of(position, card));
        return true;
    });
}
