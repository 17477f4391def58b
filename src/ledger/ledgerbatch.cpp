// Many cards saved in one pass of the archive: the changes of stored cards pending before they
// are written, the new cards marked before the first of them, every movement final in one
// commit at the end.
#include "archive/archivio.h"
#include "ledger/appendworker.h"
#include "ledger/ledger.h"
#include "ledger/ledgerlock.h"
#include "ledger/ledgerstate.h"

#include <algorithm>
#include <sqlite3.h>
#include <unordered_map>

struct LedgerBatch::Plan
{
    Plan(const QString& folder, const QString& batchNote) : lock(folder), note(batchNote) {}

    LedgerLock lock;
    QString note; // of the new cards' movements
    std::int64_t saves = 0;
    // The stored cards saved so far by the batch, by position: their stock and key.
    struct Known
    {
        std::int64_t stock;
        std::int64_t key;
    };
    std::unordered_map<int, Known> known;
    // The saves of stored cards that recorded movements: their rows (consecutive ids), the
    // card's position and its key (stored in the rows).
    struct Rows
    {
        std::int64_t firstId;
        std::int64_t lastId;
        int position;
        std::int64_t key;
    };
    std::vector<Rows> rows;
    // Stored before the batch writes its first card.
    std::optional<AppendMarker> marker;
    // While the batch only appends: stores the new cards' movements as they are written. Once
    // it writes a card again (a stored card's pending rows need the connection, a new card's
    // movement may be made already) the worker's rows are dropped, and derived from the
    // archive at the end.
    std::unique_ptr<AppendWorker> worker;
    bool overwrites = false;
    bool appends = false; // a chunk had new cards: the ledger was checked for cards past the archive
    // New cards on their way to the archive, kept from chunk to chunk so that their room is
    // not asked of the system again each time.
    std::vector<TSchedaArticolo> run;

    // One chunk of saves as planned: the movements of the saves of stored cards and what they
    // leave the batch knowing, adopted only once their rows are committed.
    struct Chunk
    {
        std::vector<std::vector<Movement>> planned; // per save; empty for a new card's
        std::vector<PendingRows::Save> stored;
        std::vector<Rows> places; // each save's card: position and key
        std::unordered_map<int, Known> known;
        std::vector<std::pair<int, TSchedaArticolo>> replaced; // stored cards it overwrites first
        bool appends = false;                                  // it holds new cards
    };
    // A write of a chunk, in the order a crash needs it: plan() reads and writes nothing of the
    // ledger; record() makes the movements of the stored cards pending and marks the new cards
    // before the first of them, in one commit; only then does writeCards() touch the archive.
    // A copy killed after record() leaves pending rows and a mark that the next copy settles
    // against the cards the archive holds; confirm() makes them final after the cards are synced.
    Chunk plan(Ledger::State& state, std::span<const CardSave> chunk, ArchiveBatch& cards, const QDateTime& when);
    void record(Ledger::State& state, Chunk& chunk, ArchiveBatch& cards, const QDateTime& when,
                std::vector<std::vector<Movement>>* movements);
    // The cards, in order; runs of new cards go to the archive together and, while the batch only
    // appends, to the worker that stores their movements. Returns the cards' positions.
    std::vector<int> writeCards(std::span<const CardSave> chunk, ArchiveBatch& cards);

    // Makes the pending rows of the saves of stored cards final; returns their number.
    std::size_t confirmPending(SqliteDb& db) const;
    // Whether the ledger holds the end of the batch: its mark gone, its pending rows confirmed;
    // nullopt when the ledger cannot be read to tell.
    std::optional<bool> ended(SqliteDb& db) const;
};

std::optional<bool> LedgerBatch::Plan::ended(SqliteDb& db) const
{
    try {
        if (marker) {
            SqliteStatement query(db, "SELECT 1 FROM accodamenti WHERE id = ?1");
            query.bind(1, marker->id);
            return !query.step();
        }
        SqliteStatement query(db, "SELECT in_sospeso FROM movimenti WHERE id = ?1");
        query.bind(1, rows.front().firstId);
        return !query.step() || query.integer(0) == 0;
    } catch (const LedgerError&) {
        return std::nullopt;
    }
}

std::size_t LedgerBatch::Plan::confirmPending(SqliteDb& db) const
{
    // The rows of stored cards hold their card's position already: each run of consecutive ids
    // is one statement, whatever cards its rows belong to.
    SqliteStatement update(db, "UPDATE movimenti SET in_sospeso = 0, scheda_n = NULL, schede_prima = NULL, "
                               "impronta = NULL WHERE id BETWEEN ?1 AND ?2");
    std::size_t count = 0;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1;
        while (end < rows.size() && rows[end].firstId == rows[end - 1].lastId + 1)
            ++end;
        update.bind(1, rows[i].firstId).bind(2, rows[end - 1].lastId).run();
        count += static_cast<std::size_t>(rows[end - 1].lastId - rows[i].firstId + 1);
        i = end;
    }
    return count;
}

LedgerBatch Ledger::beginBatch(const QString& note)
{
    auto plan = std::make_unique<LedgerBatch::Plan>(m_state->folder, note);
    // Left by a copy that died: settled before this batch adds its own.
    m_state->reconcile();
    // The batch's rows stay in memory until its commit: spilled into the file part-way, they
    // would keep every reader of the ledger out until the batch ends.
    m_state->db->exec("PRAGMA cache_spill = OFF");
    // Room for what the batch reads again (the pages its rows go into, the cards it keeps for an
    // undo): SQLite's default of two megabytes would read them from the file over and over.
    m_state->db->exec("PRAGMA cache_size = -65536");
    // What the batch deletes at its end (the cards it kept for an undo, megabytes of them) is left
    // in the free pages rather than overwritten with zeros page by page, each page journaled
    // first: they are copies of cards, no secret, and the archive holds their like in the clear.
    m_state->db->exec("PRAGMA secure_delete = FAST");
    return LedgerBatch(*m_state, std::move(plan));
}

LedgerBatch::LedgerBatch(Ledger::State& state, std::unique_ptr<Plan> plan) : m_state(&state), m_plan(std::move(plan)) {}

LedgerBatch::LedgerBatch(LedgerBatch&&) noexcept = default;

LedgerBatch::~LedgerBatch()
{
    abandon();
}

std::vector<int> LedgerBatch::write(std::span<const CardSave> saves, ArchiveBatch& cards)
{
    return write(saves, cards, nullptr);
}

std::vector<int> LedgerBatch::write(std::span<const CardSave> saves, ArchiveBatch& cards,
                                    std::vector<std::vector<Movement>>* movements)
{
    if (!m_plan)
        throw std::logic_error("the ledger batch is over");
    const QDateTime when = m_state->now();
    Plan::Chunk chunk = m_plan->plan(*m_state, saves, cards, when);
    m_plan->record(*m_state, chunk, cards, when, movements);
    return m_plan->writeCards(saves, cards);
}

LedgerBatch::Plan::Chunk LedgerBatch::Plan::plan(Ledger::State& state, std::span<const CardSave> chunk,
                                                 ArchiveBatch& cards, const QDateTime& when)
{
    // Planned under a copy of the batch's knowledge, kept only once the rows are committed.
    Chunk result;
    result.planned.resize(chunk.size());
    result.places.resize(chunk.size());
    const auto knownAt = [&](int position) -> const Known* {
        if (const auto it = result.known.find(position); it != result.known.end())
            return &it->second;
        if (const auto it = known.find(position); it != known.end())
            return &it->second;
        return nullptr;
    };
    // Cards from here on are the batch's own.
    const int firstOwn = cards.countBefore() + 1;
    // A card written again may be one whose movement the worker has made already.
    if (std::any_of(chunk.begin(), chunk.end(), [](const CardSave& save) { return save.position > 0; })) {
        worker.reset();
        overwrites = true;
    }
    // A stored card's change must not chain from a stock its movements do not explain. Before
    // the batch changes it, a card has no pending movement: the batch began by settling them.
    // Prepared once needed: by then the thread that stores new cards' movements has stopped.
    // The queries share one read of the database: each on its own would take and let go of
    // SQLite's lock of the file again.
    struct LastStock
    {
        SqliteDb& db;
        std::optional<SqliteStatement> query;
        bool reading = false;
        ~LastStock()
        {
            query.reset();
            if (reading) {
                try {
                    db.exec("COMMIT");
                } catch (const LedgerError&) {
                    // Only a read ends here: nothing of it can be lost.
                }
            }
        }
        void check(int position, std::int64_t stored)
        {
            if (!query) {
                if (sqlite3_get_autocommit(db.handle()) != 0) {
                    db.exec("BEGIN");
                    reading = true;
                }
                query.emplace(db, "SELECT giacenza_dopo FROM movimenti WHERE posizione = ?1 AND in_sospeso = 0 "
                                  "ORDER BY id DESC LIMIT 1");
            }
            query->bind(1, position);
            const std::int64_t recorded = query->step() ? query->integer(0) : stored;
            query->reset();
            if (recorded != stored)
                throw StockDisagreement(position, stored, recorded);
        }
    } lastStock{*state.db, std::nullopt};
    result.replaced.reserve(chunk.size());
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        const CardSave& save = chunk[i];
        const int position = save.position;
        if (position == 0 || position >= firstOwn) {
            // Its movement comes from its final state, once every card is written.
            if (!CardStock(save.card))
                throw std::invalid_argument("la giacenza non è un numero intero");
            result.appends = result.appends || position == 0;
            continue;
        }
        const std::int64_t index = saves + static_cast<std::int64_t>(i);
        Known card{0, index};
        if (const Known* earlier = knownAt(position)) {
            card = *earlier;
        } else {
            result.replaced.emplace_back(position, cards.read(position));
            card = {StoredStock(result.replaced.back().second), index};
        }
        std::vector<Movement>& planned = result.planned[i];
        planned = state.planMovements(save, card.stock, when);
        if (!planned.empty() && !knownAt(position))
            lastStock.check(position, card.stock);
        result.stored.push_back({&planned, position, card.key, cards.countBefore(), &save.card});
        if (!planned.empty())
            card.stock = planned.back().stockAfter;
        result.known[position] = card;
        result.places[i] = {0, 0, position, card.key};
    }
    return result;
}

void LedgerBatch::Plan::record(Ledger::State& state, Chunk& chunk, ArchiveBatch& cards, const QDateTime& when,
                               std::vector<std::vector<Movement>>* movements)
{
    // The mark goes before the batch's first card, whatever it writes: it is what lets the next
    // copy undo the whole batch should this one die.
    const bool mark = !chunk.planned.empty() && !marker;
    // New cards must not inherit the movements of cards the archive no longer holds.
    if (chunk.appends && !appends) {
        state.checkCardCount(cards.countBefore());
        appends = true;
    }
    if (mark || !chunk.stored.empty()) {
        SqliteTransaction transaction(*state.db);
        std::optional<AppendMarker> stored;
        if (mark) {
            stored = StoreAppendMarker(*state.db, cards.count(), when, state.user, state.computer, note);
            if (!cards.tail().empty())
                StoreReplacedCard(*state.db, *stored, cards.count() + 1, cards.tail());
        }
        StoreReplacedCards(*state.db, stored ? *stored : *marker, chunk.replaced);
        PendingRows(*state.db).add(chunk.stored);
        transaction.commit();
        if (stored)
            marker = std::move(stored);
    }
    if (marker && !worker && !overwrites)
        worker = std::make_unique<AppendWorker>(*state.db, *marker);
    std::vector<Rows> chunkRows;
    for (std::size_t i = 0; i < chunk.planned.size(); ++i) {
        std::vector<Movement>& planned = chunk.planned[i];
        if (!planned.empty())
            chunkRows.push_back({planned.front().id, planned.back().id, chunk.places[i].position, chunk.places[i].key});
        if (movements)
            movements->push_back(std::move(planned));
    }
    saves += static_cast<std::int64_t>(chunk.planned.size());
    for (const auto& [position, card] : chunk.known)
        known[position] = card;
    rows.insert(rows.end(), chunkRows.begin(), chunkRows.end());
}

std::vector<int> LedgerBatch::Plan::writeCards(std::span<const CardSave> chunk, ArchiveBatch& cards)
{
    std::vector<int> positions;
    positions.reserve(chunk.size());
    run.clear();
    const auto appendRun = [&] {
        if (run.empty())
            return;
        const int first = cards.append(run.data(), static_cast<int>(run.size()));
        for (int k = 0; k < static_cast<int>(run.size()); ++k)
            positions.push_back(first + k);
        if (worker)
            worker->add(first, run);
        else
            run.clear();
    };
    for (const CardSave& save : chunk) {
        if (save.position == 0) {
            run.push_back(save.card);
            continue;
        }
        appendRun();
        cards.overwrite(save.position, save.card);
        positions.push_back(save.position);
    }
    appendRun();
    return positions;
}

std::size_t LedgerBatch::confirm(ArchiveBatch& cards, std::optional<LedgerError>* unsettled)
{
    if (!m_plan)
        throw std::logic_error("the ledger batch is over");
    const Plan& plan = *m_plan;
    if (!plan.marker && plan.rows.empty()) {
        if (m_alsoOnConfirm) {
            SqliteTransaction transaction(*m_state->db);
            m_alsoOnConfirm(*m_state->db);
            transaction.commit();
        }
        cards.commit();
        m_plan.reset();
        return 0;
    }
    std::size_t count = 0;
    try {
        if (m_plan->worker) {
            // The new cards' movements are stored already, in the worker's open transaction.
            count = m_plan->worker->finish();
            if (m_alsoOnConfirm)
                m_alsoOnConfirm(*m_state->db); // in the worker's transaction, its thread done
            cards.sync();                      // the movements follow the cards to the disk
            m_plan->worker->commit();
        } else {
            cards.sync();
            SqliteTransaction transaction(*m_state->db);
            count = plan.confirmPending(*m_state->db);
            if (plan.marker)
                count += StoreAppendedMovements(*m_state->db, *plan.marker, cards);
            if (m_alsoOnConfirm)
                m_alsoOnConfirm(*m_state->db);
            transaction.commit();
        }
    } catch (const LedgerError& error) {
        m_plan->worker.reset(); // its transaction rolled back, so the ledger reads as it stands
        const std::optional<bool> ended = plan.ended(*m_state->db);
        if (ended == false)
            throw; // nothing kept: the cards are rolled back by the caller
        if (!ended) {
            // Whether or not the commit happened, card and ledger agree once the next use of
            // the ledger has settled what is left; cutting the cards could leave movements of
            // cards that are gone.
            cards.commit();
            if (!unsettled)
                throw;
            *unsettled = error;
            return 0;
        }
        // The commit went through after all.
    }
    cards.commit();
    m_plan.reset();
    return count;
}

void LedgerBatch::alsoOnConfirm(std::function<void(SqliteDb& db)> work)
{
    m_alsoOnConfirm = std::move(work);
}

bool LedgerBatch::abandon() noexcept
{
    if (!m_plan)
        return true;
    m_plan->worker.reset();
    bool undone = true;
    try {
        if (m_plan->marker || !m_plan->rows.empty())
            m_state->reconcile();
    } catch (...) {
        undone = false; // left for the next copy that takes the ledger's lock
    }
    m_plan.reset();
    return undone;
}
