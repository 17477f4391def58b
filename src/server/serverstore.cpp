/*
 * Keeps the cards and their stock movements in a PostgreSQL database behind the DataStore
 * interface. Each action takes its connection from db(), which reconnects after a break, and a
 * writing action does its work in one transaction, so cards, count and movements are stored
 * together or not at all. Single edits and stock moves share save, which merges with the stored
 * card and relies on the row's versione to notice other writers. saveCards instead plans a batch
 * in memory and writes it in bulk. A card's movement with the highest id is its latest, and the
 * stock it left is checked against the card before more are added.
 */
#include "server/serverstore.h"

#include "archive/archivio.h"
#include "ledger/cardmerge.h"
#include "ledger/ledgererror.h"
#include "ledger/ledgerstate.h"
#include "ledger/movementplan.h"
#include "platform/textrules.h"
#include "server/pgconnection.h"
#include "server/pgcopy.h"
#include "server/servercards.h"
#include "server/servererror.h"
#include "server/serverschema.h"

#include <QSysInfo>
#include <QTime>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

ArchivioError outOfRange(int position)
{
    return ArchivioError("posizione fuori dall'archivio: " + std::to_string(position));
}

// Positions as one bound value, an array the server reads ("{1,2,3}").
QString positionArray(const std::vector<int>& positions)
{
    // The result holds only digits, signs and commas between the braces, so no element needs
    // quoting. An empty list gives "{}", an array without elements.
    QStringList numbers;
    numbers.reserve(static_cast<qsizetype>(positions.size()));
    for (const int position : positions)
        numbers << QString::number(position);
    return QLatin1Char('{') + numbers.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The first moment after the end of the day, local time.
QDateTime endOfDay(const QDate& date)
{
    // An exclusive bound, to be compared with "<": for the 5th it is midnight at the start of the
    // 6th, so a movement at 23:59:59 on the 5th still counts. Adding a day to the date, not 24
    // hours to a time, stays right when the clocks change.
    return QDateTime(date.addDays(1), QTime(0, 0));
}

class ServerStore final : public DataStore
{
public:
    // The system user and the machine's name sign the movements until setAuthor replaces them.
    explicit ServerStore(PgConnection connection)
        : m_db(std::move(connection)), m_user(CurrentSystemUser()), m_computer(QSysInfo::machineHostName())
    {
        // Throws out of the constructor, so no store ever exists on a database whose layout failed
        // this check.
        CheckServerSchema(m_db);
    }

    QString where() const override { return m_db.host(); }

    int cardCount() override { return ServerCardCount(db()); }

    TSchedaArticolo readCard(int position) override
    {
        PgResult row = db().exec("SELECT scheda FROM velmora.schede WHERE posizione = $1", PgParams().add(position));
        if (row.rows() != 1)
            throw outOfRange(position);
        return CardFromBytes(row.bytes(0, 0));
    }

    void readCards(int first, const std::function<bool(int, const TSchedaArticolo&)>& visit) override
    {
        // Taken once, before the transaction: calling db() again further on could reconnect and
        // leave the transaction behind on the broken connection.
        PgConnection& c = db();
        // REPEATABLE READ gives all the reads of the transaction one state of the data, so a card
        // saved by someone else during a long read does not show up halfway through.
        PgTransaction snapshot(c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        ReadServerCards(c, first, visit);
        snapshot.commit();
    }

    CardEditOutcome saveEdit(const CardEdit& edit) override
    {
        // The edit is the same whatever is stored, so the stored card is ignored here and left to
        // the merge. The row is not held on the first try, since conflicts with other workstations
        // are caught by its version.
        return save(
            edit.position, [&edit](const std::optional<TSchedaArticolo>&) { return edit; }, false, nullptr);
    }

    // The card is read holding its row: the movement applies to the stock as stored, at once.
    SavedCard moveStock(int position, std::int64_t quantity, const QString& reason, const QString& note) override
    {
        SavedCard saved;
        save(
            position,
            [&](const std::optional<TSchedaArticolo>& stored) {
                // Both card values are the stored one, so only the stock differs: with 10 stored
                // and a quantity of -3 the new stock is 7. Holding the row from the read keeps
                // that 10 true until the commit.
                return CardEdit{position, *stored, *stored, StoredStock(*stored) + quantity, {{quantity, reason, note}},
                                reason,   note};
            },
            true, &saved);
        return saved;
    }

    SavedCard recordDifference(int position, const QString& cause) override
    {
        // Refused before the database is touched; a cause of blanks alone counts as empty.
        if (TrimBlanks(cause).isEmpty())
            throw std::invalid_argument("la causa della rettifica è vuota");
        PgConnection& c = db();
        PgTransaction transaction(c);
        PgResult row =
            c.exec("SELECT scheda FROM velmora.schede WHERE posizione = $1 FOR UPDATE", PgParams().add(position));
        if (row.rows() != 1)
            throw outOfRange(position);
        // No steps are given, only the reason and the trimmed cause as the note. The card serves
        // for planning and is not written back, so its versione does not grow.
        const CardSave card{
            CardFromBytes(row.bytes(0, 0)), position, {{}, ReasonInventoryAdjustment, TrimBlanks(cause)}};
        SavedCard saved{position, {}};
        // The plan starts from the stock the last movement left, not from the card's own: with 10
        // left by the last movement and 12 on the card, it starts at 10 for a card at 12. A card
        // without movements has nothing to differ from and gets none.
        if (const auto recorded = recordedStock(c, position))
            saved.movements = PlanMovements(card, *recorded, stamp(), initialStockOn(c));
        // Nothing has been written at this point, so leaving without a commit loses nothing.
        if (saved.movements.empty())
            return saved;
        insertMovements(c, position, saved.movements);
        transaction.commit();
        return saved;
    }

    std::vector<int> saveCards(const std::vector<CardSave>& saves) override;

    std::vector<Movement> movements(const MovementFilter& filter) override
    {
        // An invalid date means no bound on that side: it is bound as null, and the IS NULL test
        // in the query then lets every row pass. Position 0 likewise stands for all cards.
        const std::optional<QDateTime> from =
            filter.from.isValid() ? std::optional<QDateTime>(QDateTime(filter.from, QTime(0, 0))) : std::nullopt;
        const std::optional<QDateTime> to =
            filter.to.isValid() ? std::optional<QDateTime>(endOfDay(filter.to)) : std::nullopt;
        return movementRows(db().exec("SELECT " VELMORA_MOVEMENT_COLUMNS " FROM velmora.movimenti "
                                      "WHERE ($1 = 0 OR posizione = $1) AND ($2::timestamptz IS NULL OR data >= $2) "
                                      "AND ($3::timestamptz IS NULL OR data < $3) ORDER BY id",
                                      PgParams().add(filter.position).addMoment(from).addMoment(to)));
    }

    std::vector<Movement> history(int position) override
    {
        // Newest first, the reverse of movements(), which lists by rising id.
        return movementRows(db().exec("SELECT " VELMORA_MOVEMENT_COLUMNS
                                      " FROM velmora.movimenti WHERE posizione = $1 ORDER BY id DESC",
                                      PgParams().add(position)));
    }

    void inventoryAt(
        const QDate& date,
        const std::function<void(int position, const TSchedaArticolo& card, const CardAtDate& at)>& visit) override;

    // An empty function brings back the system clock, as stamp tests it before the call.
    void setClock(std::function<QDateTime()> now) override { m_clock = std::move(now); }
    void setAuthor(const QString& user, const QString& computer) override
    {
        m_user = user;
        m_computer = computer;
    }

private:
    // The connection, made again when it broke: the action after a lost one reconnects.
    PgConnection& db()
    {
        // Reconnecting happens only here, at the start of an action or of a new attempt in save,
        // never inside an open transaction, whose earlier statements would be lost.
        if (m_db.broken())
            m_db.reconnect();
        return m_db;
    }

    // When and by whom a movement is made. To the second, as a folder's ledger keeps it, so that
    // a copy between the two homes is exact.
    Movement stamp() const
    {
        Movement m;
        const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
        m.when = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch());
        m.user = m_user;
        m.computer = m_computer;
        return m;
    }

    static std::function<bool(int)> initialStockOn(PgConnection& c)
    {
        // The query runs only when the planner asks, on the caller's connection and so inside its
        // transaction. The connection is captured by reference and must outlive the returned
        // function.
        return [&c](int position) {
            return c.exec("SELECT 1 FROM velmora.movimenti WHERE posizione = $1 AND causale = $2 LIMIT 1",
                          PgParams().add(position).add(ReasonInitialStock))
                       .rows() > 0;
        };
    }

    // The stock the card's last movement left; none without movements.
    static std::optional<std::int64_t> recordedStock(PgConnection& c, int position)
    {
        // The highest id decides, not the date, so a clock set back cannot change which movement
        // is the last. No value is different from a recorded stock of 0, and callers skip their
        // comparison for it.
        PgResult last = c.exec("SELECT giacenza_dopo FROM velmora.movimenti WHERE posizione = $1 "
                               "ORDER BY id DESC LIMIT 1",
                               PgParams().add(position));
        return last.rows() == 1 ? std::optional<std::int64_t>(last.integer(0, 0)) : std::nullopt;
    }

    static std::vector<Movement> movementRows(const PgResult& rows)
    {
        std::vector<Movement> movements;
        movements.reserve(static_cast<std::size_t>(rows.rows()));
        for (int row = 0; row < rows.rows(); ++row)
            movements.push_back(MovementFromRow(rows, row));
        return movements;
    }

    static void insertMovements(PgConnection& c, int position, std::vector<Movement>& movements)
    {
        for (Movement& m : movements) {
            // Position and id are filled in on the caller's own movements, so what it returns
            // afterwards matches the stored rows.
            m.position = position;
            PgResult id = c.exec(
                "INSERT INTO velmora.movimenti (data, utente, computer, posizione, codice, descrizione, quantita, "
                "giacenza_prima, giacenza_dopo, costo_unitario, causale, nota) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) RETURNING id",
                PgParams()
                    .addMoment(m.when)
                    .add(m.user)
                    .add(m.computer)
                    .add(position)
                    .add(m.code)
                    .add(m.description)
                    .add(m.quantity)
                    .add(m.stockBefore)
                    .add(m.stockAfter)
                    .add(m.unitCost)
                    .add(m.reason)
                    .add(m.note));
            m.id = id.integer(0, 0);
        }
    }

    // Saves the edit editOf makes of the card at position at as stored (none: a new card, at 0),
    // merged with it; holdRow holds the row from the first read.
    CardEditOutcome save(int at, const std::function<CardEdit(const std::optional<TSchedaArticolo>&)>& editOf,
                         bool holdRow, SavedCard* saved);

    PgConnection m_db;
    std::function<QDateTime()> m_clock;
    QString m_user;
    QString m_computer;
};

// Each attempt reads, merges, plans and writes in its own transaction. It ends in one of three
// ways: conflicts are returned with nothing written, the save is committed, or an exception
// leaves. saved is filled only after a commit.
CardEditOutcome ServerStore::save(int at, const std::function<CardEdit(const std::optional<TSchedaArticolo>&)>& editOf,
                                  bool holdRow, SavedCard* saved)
{
    // Without holdRow the first try holds nothing while it merges; when another workstation wrote
    // the card meanwhile, the second reads it again holding its row, so it cannot lose again.
    for (int attempt = 0;; ++attempt) {
        PgConnection& c = db();
        // Declared inside the loop so that a retry destroys it before the next attempt opens its
        // own.
        PgTransaction transaction(c);
        std::optional<TSchedaArticolo> stored;
        std::int64_t version = 0;
        // Position 0 is a new card: there is no row to read or hold, and stored stays empty.
        if (at > 0) {
            PgResult row = c.exec(attempt == 0 && !holdRow
                                      ? "SELECT scheda, versione FROM velmora.schede WHERE posizione = $1"
                                      : "SELECT scheda, versione FROM velmora.schede WHERE posizione = $1 FOR UPDATE",
                                  PgParams().add(at));
            if (row.rows() != 1)
                throw outOfRange(at);
            stored = CardFromBytes(row.bytes(0, 0));
            version = row.integer(0, 1);
        }
        // Asked again on each attempt, so an edit that depends on the stored card is made from the
        // one just read.
        const CardEdit edit = editOf(stored);
        CardMerge merge = MergeCard(edit, stored);
        CardEditOutcome outcome{edit.position, stored.value_or(merge.card), std::move(merge.conflicts), merge.card,
                                false};
        if (!outcome.conflicts.empty()) {
            for (FieldConflict& conflict : outcome.conflicts) {
                if (conflict.field != Campo::Giacenza)
                    continue;
                // Only the stock has movements to tell who changed it and when. The last one is
                // taken for that; without any, the conflict keeps what the merge gave it.
                PgResult last = c.exec("SELECT utente, computer, data FROM velmora.movimenti WHERE posizione = $1 "
                                       "ORDER BY id DESC LIMIT 1",
                                       PgParams().add(edit.position));
                if (last.rows() == 1) {
                    conflict.storedBy = QStringLiteral("%1 (%2)").arg(last.text(0, 0), last.text(0, 1));
                    conflict.storedAt = last.moment(0, 2);
                }
            }
            return outcome;
        }

        const CardSave card{merge.card, edit.position, {merge.steps, edit.reason, edit.note}};
        // A new card starts from 0, so its opening stock is planned as a change from nothing.
        const std::int64_t before = stored ? StoredStock(*stored) : 0;
        std::vector<Movement> movements = PlanMovements(card, before, stamp(), initialStockOn(c));
        int position = edit.position;
        if (position > 0) {
            // Writes only over the version that was merged. If version 4 was read and another
            // workstation has since made it 5, no row matches, changed() is 0 and the loop merges
            // again with the row held. The second time the version cannot move before the commit.
            PgResult written = c.exec("UPDATE velmora.schede SET scheda = $1, versione = versione + 1 "
                                      "WHERE posizione = $2 AND versione = $3",
                                      PgParams().addBytes(BytesOfCard(merge.card)).add(position).add(version));
            if (written.changed() == 0)
                continue; // written meanwhile: merged again with what is stored now
            // The row is held and unchanged since it was read, so its movements are those of the
            // stock read. A change must not chain from a stock they do not explain: that hides the gap.
            if (!movements.empty()) {
                // With 8 on the card and 10 left by its last movement this throws before the
                // commit, so the update above is not kept either. A card without movements passes.
                if (const auto recorded = recordedStock(c, position); recorded && *recorded != before)
                    throw StockDisagreement(position, before, *recorded);
            }
        } else {
            // The update holds the single count row until the commit, so two workstations adding
            // cards wait for each other and cannot get the same position. With 41 cards the new
            // one gets 42, and if the transaction fails the count goes back with it.
            position = static_cast<int>(
                c.exec("UPDATE velmora.archivio SET schede = schede + 1 RETURNING schede").integer(0, 0));
            c.exec("INSERT INTO velmora.schede (posizione, scheda) VALUES ($1, $2)",
                   PgParams().add(position).addBytes(BytesOfCard(merge.card)));
        }
        // Comes after the position is settled, because a new card's edit still carries 0.
        insertMovements(c, position, movements);
        transaction.commit();
        outcome.position = position;
        outcome.stored = merge.card;
        outcome.mergedOthers = merge.others;
        if (saved)
            *saved = {position, std::move(movements)};
        return outcome;
    }
}

// Works in three stages: hold the count and the stored cards, plan all saves in order in memory,
// then write in bulk. A save that throws stops the whole batch before the commit. The result has
// one position for each save, in the order given.
std::vector<int> ServerStore::saveCards(const std::vector<CardSave>& saves)
{
    PgConnection& c = db();
    PgTransaction transaction(c);
    // The count of cards is held until the commit: the new cards take the positions after it.
    const int countBefore = static_cast<int>(c.exec("SELECT schede FROM velmora.archivio FOR UPDATE").integer(0, 0));

    // The stored cards the batch changes, held, and the stock their last movement left.
    std::vector<int> storedPositions;
    // The same position may come twice, as the queries below match each row once. Positions past
    // the count are cards made by this same batch and have no row yet.
    for (const CardSave& save : saves) {
        if (save.position > 0 && save.position <= countBefore)
            storedPositions.push_back(save.position);
    }
    std::map<int, TSchedaArticolo> current; // by position: as stored, then as the batch left it
    std::map<int, std::int64_t> recorded;
    if (!storedPositions.empty()) {
        const QString positions = positionArray(storedPositions);
        PgResult rows = c.exec("SELECT posizione, scheda FROM velmora.schede WHERE posizione = ANY ($1::integer[]) "
                               "ORDER BY posizione FOR UPDATE",
                               PgParams().add(positions));
        for (int row = 0; row < rows.rows(); ++row)
            current[static_cast<int>(rows.integer(row, 0))] = CardFromBytes(rows.bytes(row, 1));
        // DISTINCT ON keeps the first row of each position, which the falling id makes the latest
        // movement.
        PgResult last = c.exec("SELECT DISTINCT ON (posizione) posizione, giacenza_dopo FROM velmora.movimenti "
                               "WHERE posizione = ANY ($1::integer[]) ORDER BY posizione, id DESC",
                               PgParams().add(positions));
        for (int row = 0; row < last.rows(); ++row)
            recorded[static_cast<int>(last.integer(row, 0))] = last.integer(row, 1);
    }

    // One stamp for the whole batch, so all its movements carry the same time and author.
    const Movement when = stamp();
    const auto hasInitialStock = initialStockOn(c);
    std::vector<SavedCard> saved(saves.size());
    std::map<int, std::size_t> lastSaveOfNewCard;
    QString newCardsNote;
    bool noteTaken = false;
    int count = countBefore;
    std::map<int, bool> checked;
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const CardSave& save = saves[i];
        int position = save.position;
        // With 40 cards stored, two saves at 0 become 41 and 42; a later save at 41 replaces the
        // first of them, while one at 43 is refused because the batch has not made that card.
        if (position == 0 || position > countBefore) {
            if (position == 0)
                position = ++count;
            else if (position > count)
                throw outOfRange(position);
            // The first new card's note serves for all new cards. The flag is needed because that
            // note may itself be empty.
            if (!noteTaken) {
                newCardsNote = save.change.note;
                noteTaken = true;
            }
            // Checked now because a new card's movements are planned only after the loop.
            if (!CardStock(save.card))
                throw std::invalid_argument("la giacenza non è un numero intero");
            current[position] = save.card;
            lastSaveOfNewCard[position] = i;
            saved[i].position = position;
            continue;
        }
        const auto found = current.find(position);
        // Also reached by a negative position, which was never looked up.
        if (found == current.end())
            throw outOfRange(position);
        // The stock as earlier saves of the batch left it: with 10 stored and saves at 12 and then
        // 15, the second plan starts from 12.
        const std::int64_t before = StoredStock(found->second);
        std::vector<Movement> movements = PlanMovements(save, before, when, hasInitialStock);
        // Only the first save with movements is compared with the recorded stock. Later ones start
        // from a stock the batch itself made, which the database does not know yet.
        if (!movements.empty() && !checked[position]) {
            checked[position] = true;
            if (const auto it = recorded.find(position); it != recorded.end() && it->second != before)
                throw StockDisagreement(position, before, it->second);
        }
        for (Movement& m : movements)
            m.position = position;
        // Must follow the planning, which needs the stock from before this save.
        found->second = save.card;
        saved[i] = {position, std::move(movements)};
    }
    // A new card's movement is made from the card as the batch left it: it goes with its last save.
    for (const auto& [position, i] : lastSaveOfNewCard) {
        // Planned from 0 to the final card: saves at 5 and then 8 of one new card give a single
        // plan for 8, and the earlier save keeps an empty list.
        saved[i].movements = PlanMovements({current[position], 0, {{}, {}, newCardsNote}}, 0, when, hasInitialStock);
        for (Movement& m : saved[i].movements)
            m.position = position;
    }

    // The ids of the movements, taken from the table's own numbering.
    std::size_t movementCount = 0;
    for (const SavedCard& card : saved)
        movementCount += card.movements.size();
    if (movementCount > 0) {
        // COPY returns no ids, so they are drawn beforehand in one query. They are handed out in
        // the order of the saves, so that a card's later movement has the higher id, on which
        // recordedStock depends.
        PgResult ids = c.exec("SELECT nextval(pg_get_serial_sequence('velmora.movimenti', 'id')) "
                              "FROM generate_series(1, $1)",
                              PgParams().add(static_cast<std::int64_t>(movementCount)));
        int row = 0;
        for (SavedCard& card : saved) {
            for (Movement& m : card.movements)
                m.id = ids.integer(row++, 0);
        }
    }

    // The changed stored cards through a table of the transaction's own, then the new ones.
    if (!storedPositions.empty()) {
        // COPY can only add rows, so changed cards go to a temporary table first and one UPDATE
        // carries them over. Each versione grows by one however often the batch saved the card,
        // which makes a save that read the old version merge again.
        c.exec("CREATE TEMPORARY TABLE schede_importate (posizione integer PRIMARY KEY, scheda bytea NOT NULL) "
               "ON COMMIT DROP");
        PgCopy changed(c, "COPY schede_importate (posizione, scheda) FROM STDIN (FORMAT binary)");
        for (const auto& [position, card] : current) {
            if (position <= countBefore)
                changed.row(2).add(position).addBytes(BytesOfCard(card));
        }
        // The COPY has to end before the connection accepts the next statement.
        changed.finish();
        c.exec("UPDATE velmora.schede s SET scheda = i.scheda, versione = s.versione + 1 "
               "FROM schede_importate i WHERE s.posizione = i.posizione");
    }
    if (count > countBefore) {
        PgCopy added(c, "COPY velmora.schede (posizione, scheda) FROM STDIN (FORMAT binary)");
        for (const auto& [position, card] : current) {
            if (position > countBefore)
                added.row(2).add(position).addBytes(BytesOfCard(card));
        }
        added.finish();
        // The total can be set outright, since the count row has been held since it was read.
        c.exec("UPDATE velmora.archivio SET schede = $1", PgParams().add(count));
    }
    if (movementCount > 0) {
        PgCopy rows(c, "COPY velmora.movimenti (id, data, utente, computer, posizione, codice, descrizione, "
                       "quantita, giacenza_prima, giacenza_dopo, costo_unitario, causale, nota) "
                       "FROM STDIN (FORMAT binary)");
        for (const SavedCard& card : saved) {
            for (const Movement& m : card.movements) {
                // Binary COPY needs the number, order and types of the fields to match the column
                // list: five here, five and three below make the 13 announced.
                rows.row(13).add(m.id).addMoment(m.when).add(m.user).add(m.computer).add(m.position);
                rows.add(m.code).add(m.description).add(m.quantity).add(m.stockBefore).add(m.stockAfter);
                rows.add(m.unitCost).add(m.reason).add(m.note);
            }
        }
        rows.finish();
    }
    transaction.commit();
    std::vector<int> positions;
    positions.reserve(saved.size());
    for (const SavedCard& card : saved)
        positions.push_back(card.position);
    return positions;
}

void ServerStore::inventoryAt(
    const QDate& date,
    const std::function<void(int position, const TSchedaArticolo& card, const CardAtDate& at)>& visit)
{
    PgConnection& c = db();
    // Sums and cards must come from one state: a movement saved between the two reads would be in
    // the card's stock but not in the sums.
    PgTransaction snapshot(c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    MovementsAtDate at(static_cast<std::size_t>(std::max(ServerCardCount(c), 0)));
    // Summed on the server, card by card: what moved after the day, and what was loaded up to it.
    PgResult sums = c.exec(
        "SELECT posizione, coalesce(sum(quantita) FILTER (WHERE data >= $1), 0)::bigint, "
        "coalesce(sum(quantita::float8) FILTER (WHERE data < $1 AND quantita > 0 AND costo_unitario IS NOT NULL), 0), "
        "coalesce(sum(quantita * costo_unitario) FILTER (WHERE data < $1 AND quantita > 0 AND costo_unitario IS NOT "
        "NULL), 0) FROM velmora.movimenti GROUP BY posizione",
        PgParams().addMoment(endOfDay(date)));
    // For the 5th, +4 on the 6th and -1 on the 7th give 3 as moved after the day. Loads up to the
    // day of 10 at 2 and 5 at 3.5 give a quantity of 15 and a value of 37.5; loads without a cost
    // stay out of both. Cards without movements have no row here.
    for (int row = 0; row < sums.rows(); ++row)
        at.set(static_cast<int>(sums.integer(row, 0)), sums.integer(row, 1), sums.real(row, 2), sums.real(row, 3));
    ReadServerCards(c, 1, [&](int position, const TSchedaArticolo& card) {
        visit(position, card, at.of(position, card));
        return true;
    });
    snapshot.commit();
}

} // namespace

std::unique_ptr<DataStore> OpenServerStore(const ServerAddress& address, const QString& password)
{
    // A failed connection or schema check leaves as an exception, so the caller never gets a null
    // store.
    return std::make_unique<ServerStore>(PgConnection::open(address, password));
}
