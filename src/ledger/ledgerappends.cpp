// New cards appended by a batch: instead of a pending movement per card, one mark stored before
// the first of them is written; their movements are derived from the cards once all are written,
// by the batch itself or, when it died, by the next copy that takes the ledger's lock.
#include "archive/archivio.h"
#include "ledger/ledgerschema.h"
#include "ledger/ledgerstate.h"
#include "platform/numbers.h"
#include "platform/textrules.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

AppendMarker StoreAppendMarker(SqliteDb& db, int after, const QDateTime& when, const QString& user,
                               const QString& computer, const QString& note)
{
    std::int64_t last = 0;
    {
        SqliteStatement query(db, "SELECT coalesce(max(id), 0) FROM movimenti");
        last = query.step() ? query.integer(0) : 0;
    }
    // Only a damaged or edited file reaches the top of the numbering.
    if (last == std::numeric_limits<std::int64_t>::max())
        throw LedgerError(LedgerError::Kind::Damaged,
                          QStringLiteral("la numerazione dei movimenti è arrivata al limite"));
    AppendMarker marker{0, after, last + 1, when.toSecsSinceEpoch(), user, computer, ReasonInitialStock, note};
    SqliteStatement insert(db, "INSERT INTO accodamenti (dopo_scheda, data, utente, computer, causale, nota, "
                               "primo_movimento) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, after).bind(2, marker.seconds).bind(3, user).bind(4, computer).bind(5, marker.reason);
    insert.bind(6, note).bind(7, *marker.firstMovement).run();
    marker.id = db.lastInsertId();
    return marker;
}

namespace {

constexpr const char* kReplacedInsert = "INSERT OR IGNORE INTO schede_sostituite (accodamento, posizione, scheda) "
                                        "VALUES (?1, ?2, ?3)";

} // namespace

void StoreReplacedCard(SqliteDb& db, const AppendMarker& marker, int position, std::span<const unsigned char> bytes)
{
    SqliteStatement insert(db, kReplacedInsert);
    insert.bind(1, marker.id).bind(2, position);
    insert.bindBlob(3, bytes).run();
}

void StoreReplacedCards(SqliteDb& db, const AppendMarker& marker,
                        std::span<const std::pair<int, TSchedaArticolo>> cards)
{
    if (cards.empty())
        return;
    SqliteStatement insert(db, kReplacedInsert);
    for (const auto& [position, card] : cards) {
        insert.bind(1, marker.id).bind(2, position);
        insert.bindBlob(3, card.data()).run();
    }
}

std::vector<std::pair<int, QByteArray>> ReplacedCards(SqliteDb& db, const AppendMarker& marker)
{
    std::vector<std::pair<int, QByteArray>> replaced;
    SqliteStatement query(db, "SELECT posizione, scheda FROM schede_sostituite WHERE accodamento = ?1");
    query.bind(1, marker.id);
    while (query.step())
        replaced.emplace_back(static_cast<int>(query.integer(0)), query.blob(1));
    return replaced;
}

void UndoBatch(SqliteDb& db, const AppendMarker& marker, Archivio& archive)
{
    const std::vector<std::pair<int, QByteArray>> replaced = ReplacedCards(db, marker);
    ArchiveBatch cards(archive);
    cards.putBack(marker.after, replaced);
    SqliteTransaction transaction(db);
    SqliteStatement drop(db, "DELETE FROM movimenti WHERE id >= ?1");
    drop.bind(1, *marker.firstMovement).run();
    SqliteStatement kept(db, "DELETE FROM schede_sostituite WHERE accodamento = ?1");
    kept.bind(1, marker.id).run();
    SqliteStatement mark(db, "DELETE FROM accodamenti WHERE id = ?1");
    mark.bind(1, marker.id).run();
    transaction.commit();
    cards.commit();
}

std::optional<AppendMarker> FindAppendMarker(SqliteDb& db)
{
    SqliteStatement query(db, MarksHaveFirstMovement(db)
                                  ? "SELECT id, dopo_scheda, data, utente, computer, causale, nota, primo_movimento "
                                    "FROM accodamenti ORDER BY dopo_scheda, id LIMIT 1"
                                  : "SELECT id, dopo_scheda, data, utente, computer, causale, nota, NULL "
                                    "FROM accodamenti ORDER BY dopo_scheda, id LIMIT 1");
    if (!query.step())
        return std::nullopt;
    // Only a damaged or edited file holds a count no archive can have: read as an int it would
    // point at cards that already have their movements.
    const std::int64_t after = query.integer(1);
    if (after < 0 || after >= std::numeric_limits<int>::max())
        throw LedgerError(LedgerError::Kind::Damaged,
                          QStringLiteral("segno di importazione non valido: %1 schede prima").arg(after));
    std::optional<std::int64_t> firstMovement;
    if (!query.isNull(7))
        firstMovement = query.integer(7);
    return AppendMarker{query.integer(0), static_cast<int>(after), firstMovement, query.integer(2),
                        query.text(3),    query.text(4),           query.text(5), query.text(6)};
}

std::string_view TrimmedUtf8(const TSchedaArticolo& card, Campo field, QByteArray& converted)
{
    const std::string_view bytes = card.bytes(field);
    // QString::fromUtf8 drops a byte order mark at the start.
    if (IsValidUtf8(bytes) && !bytes.starts_with("\xEF\xBB\xBF"))
        return TrimBlanks(bytes);
    converted = TrimBlanks(card.text(field)).toUtf8();
    return {converted.constData(), static_cast<std::size_t>(converted.size())};
}

namespace {

constexpr int kSharedValues = 5; // ?1-?5: time, user, computer, reason and note, the same in every row
constexpr int kValuesPerRow = 5; // position, code, description, quantity (also the stock after), cost

// The insert of `rows` movements of new cards.
std::string AppendedInsertSql(int rows)
{
    std::string sql = "INSERT INTO movimenti (data, utente, computer, posizione, codice, descrizione, quantita, "
                      "giacenza_prima, giacenza_dopo, costo_unitario, causale, nota) VALUES ";
    for (int row = 0; row < rows; ++row) {
        const int v = kSharedValues + 1 + row * kValuesPerRow;
        const auto value = [&](int offset, const char* after) {
            sql += '?';
            sql += std::to_string(v + offset);
            sql += after;
        };
        sql += row == 0 ? "(?1,?2,?3," : ",(?1,?2,?3,";
        value(0, ",");
        value(1, ",");
        value(2, ",");
        value(3, ",0,");
        value(3, ",");
        value(4, ",?4,?5)");
    }
    return sql;
}

} // namespace

AppendedMovements::AppendedMovements(SqliteDb& db, const AppendMarker& marker)
    : m_db(db), m_marker(marker), m_user(marker.user.toUtf8()), m_computer(marker.computer.toUtf8()),
      m_reason(marker.reason.toUtf8()), m_note(marker.note.toUtf8())
{
    // SQLite numbers the rows after the largest id, in order, while there is room above it: only
    // a damaged or edited file leaves too little.
    SqliteStatement last(db, "SELECT coalesce(max(id), 0) FROM movimenti");
    // Below zero (an edited file), SQLite still counts up from the largest id.
    m_room = std::numeric_limits<std::int64_t>::max() - std::max<std::int64_t>(last.step() ? last.integer(0) : 0, 0);
}

AppendedMovements::~AppendedMovements() = default;

void AppendedMovements::add(int position, const TSchedaArticolo& card)
{
    const std::int64_t stock = StoredStock(card);
    if (stock == 0)
        return;
    if (m_room-- <= 0)
        throw LedgerError(LedgerError::Kind::Damaged,
                          QStringLiteral("la numerazione dei movimenti è arrivata al limite"));
    Row& row = m_rows[static_cast<std::size_t>(m_waiting++)];
    row.position = position;
    row.code = TrimmedUtf8(card, Campo::Codice, m_converted);
    row.description = TrimmedUtf8(card, Campo::Descrizione, m_converted);
    row.stock = stock;
    row.cost = TextToNumber(card.text(Campo::Costo));
    if (m_waiting == kRowsPerInsert) {
        if (!m_full)
            m_full.emplace(m_db, AppendedInsertSql(kRowsPerInsert).c_str());
        insert(*m_full);
    }
}

std::size_t AppendedMovements::finish()
{
    if (m_waiting > 0) {
        SqliteStatement rest(m_db, AppendedInsertSql(m_waiting).c_str());
        insert(rest);
    }
    m_db.exec("DELETE FROM schede_sostituite; DELETE FROM accodamenti");
    return m_count;
}

void AppendedMovements::insert(SqliteStatement& statement)
{
    statement.bind(1, m_marker.seconds).bindUtf8(2, m_user).bindUtf8(3, m_computer);
    statement.bindUtf8(4, m_reason).bindUtf8(5, m_note);
    for (int r = 0; r < m_waiting; ++r) {
        const Row& row = m_rows[static_cast<std::size_t>(r)];
        const int v = kSharedValues + 1 + r * kValuesPerRow;
        statement.bind(v, row.position);
        statement.bindUtf8(v + 1, QByteArrayView(row.code.data(), static_cast<qsizetype>(row.code.size())));
        statement.bindUtf8(v + 2,
                           QByteArrayView(row.description.data(), static_cast<qsizetype>(row.description.size())));
        statement.bind(v + 3, row.stock);
        if (row.cost)
            statement.bind(v + 4, *row.cost);
        else
            statement.bindNull(v + 4);
    }
    statement.run();
    m_count += static_cast<std::size_t>(m_waiting);
    m_waiting = 0;
}

std::size_t StoreAppendedMovements(SqliteDb& db, const AppendMarker& marker, ArchiveBatch& cards)
{
    AppendedMovements rows(db, marker);
    cards.readFrom(marker.after + 1, [&](int position, const TSchedaArticolo& card) {
        rows.add(position, card);
        return true;
    });
    return rows.finish();
}
