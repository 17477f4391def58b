// New cards appended by a batch: instead of a pending movement per card, one mark stored before
// the first of them is written; their movements are derived from the cards once all are written,
// by the batch itself or, when it died, by the next copy that takes the ledger's lock.
#include "archive/archivio.h"
#include "ledger/ledgerstate.h"
#include "platform/numbers.h"
#include "platform/textrules.h"

#include <limits>

AppendMarker StoreAppendMarker(SqliteDb& db, int after, const QDateTime& when, const QString& user,
                               const QString& computer, const QString& note)
{
    AppendMarker marker{0, after, when.toSecsSinceEpoch(), user, computer, ReasonInitialStock, note};
    SqliteStatement insert(db, "INSERT INTO accodamenti (dopo_scheda, data, utente, computer, causale, nota) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.bind(1, after).bind(2, marker.seconds).bind(3, user).bind(4, computer).bind(5, marker.reason);
    insert.bind(6, note).run();
    marker.id = db.lastInsertId();
    return marker;
}

std::optional<AppendMarker> FindAppendMarker(SqliteDb& db)
{
    SqliteStatement query(db, "SELECT id, dopo_scheda, data, utente, computer, causale, nota FROM accodamenti "
                              "ORDER BY dopo_scheda, id LIMIT 1");
    if (!query.step())
        return std::nullopt;
    return AppendMarker{query.integer(0), static_cast<int>(query.integer(1)),
                        query.integer(2), query.text(3),
                        query.text(4),    query.text(5),
                        query.text(6)};
}

void CopyCardDetails(const TSchedaArticolo& card, Movement& movement)
{
    movement.code = TrimBlanks(card.testo(Campo::Codice));
    movement.description = TrimBlanks(card.testo(Campo::Descrizione));
    movement.unitCost = TextToNumber(card.testo(Campo::Costo));
}

std::size_t StoreAppendedMovements(SqliteDb& db, const AppendMarker& marker, ArchiveBatch& cards)
{
    std::int64_t lastId = 0;
    {
        SqliteStatement last(db, "SELECT coalesce(max(id), 0) FROM movimenti");
        lastId = last.step() ? last.integer(0) : 0;
    }
    SqliteStatement insert(db, "INSERT INTO movimenti (id, data, utente, computer, posizione, codice, descrizione, "
                               "quantita, giacenza_prima, giacenza_dopo, costo_unitario, causale, nota) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?8, ?9, ?10, ?11)");
    const QByteArray user = marker.user.toUtf8();
    const QByteArray computer = marker.computer.toUtf8();
    const QByteArray reason = marker.reason.toUtf8();
    const QByteArray note = marker.note.toUtf8();
    std::size_t count = 0;
    Movement m;
    cards.readFrom(marker.after + 1, [&](int position, const TSchedaArticolo& card) {
        const std::int64_t stock = StoredStock(card);
        if (stock == 0)
            return true;
        // Only a damaged or edited file reaches the top of the numbering.
        if (lastId == std::numeric_limits<std::int64_t>::max())
            throw LedgerError(LedgerError::Kind::Damaged,
                              QStringLiteral("la numerazione dei movimenti è arrivata al limite"));
        CopyCardDetails(card, m);
        insert.bind(1, ++lastId).bind(2, marker.seconds).bindUtf8(3, user).bindUtf8(4, computer);
        insert.bind(5, position).bind(6, m.code).bind(7, m.description).bind(8, stock);
        if (m.unitCost)
            insert.bind(9, *m.unitCost);
        else
            insert.bindNull(9);
        insert.bindUtf8(10, reason).bindUtf8(11, note).run();
        ++count;
        return true;
    });
    db.exec("DELETE FROM accodamenti");
    return count;
}
