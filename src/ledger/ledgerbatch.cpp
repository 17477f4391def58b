// Many cards saved in one pass of the archive, each chunk's movements stored pending before
// its cards are written.
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "ledger/ledgerlock.h"
#include "ledger/ledgerstate.h"

#include <unordered_map>

struct LedgerBatch::Plan
{
    explicit Plan(const QString& folder) : lock(folder) {}

    LedgerLock lock;
    std::int64_t saves = 0;
    // The cards saved so far by the batch, by position: their stock and key.
    struct Known
    {
        std::int64_t stock;
        std::int64_t key;
        bool isNew;
    };
    std::unordered_map<int, Known> known;
    // The saves that recorded movements: their rows (consecutive ids), the card's position and
    // its key (stored in the rows).
    struct Rows
    {
        std::int64_t firstId;
        std::int64_t lastId;
        int position;
        std::int64_t key;
    };
    std::vector<Rows> rows;
    // New cards on their way to the archive, kept from chunk to chunk so that their room is
    // not asked of the system again each time.
    std::vector<TSchedaArticolo> run;
};

LedgerBatch Ledger::beginBatch()
{
    auto plan = std::make_unique<LedgerBatch::Plan>(m_state->folder);
    // Left pending by a copy that died: settled before this batch adds its own.
    m_state->reconcile();
    return LedgerBatch(*m_state, std::move(plan));
}

LedgerBatch::LedgerBatch(Ledger::State& state, std::unique_ptr<Plan> plan) : m_state(&state), m_plan(std::move(plan)) {}

LedgerBatch::LedgerBatch(LedgerBatch&&) noexcept = default;

LedgerBatch::~LedgerBatch()
{
    abandon();
}

std::vector<int> LedgerBatch::write(const std::vector<CardSave>& saves, ArchiveBatch& cards)
{
    return write(saves, cards, nullptr);
}

std::vector<int> LedgerBatch::write(const std::vector<CardSave>& saves, ArchiveBatch& cards,
                                    std::vector<std::vector<Movement>>* movements)
{
    if (!m_plan)
        throw std::logic_error("the ledger batch is over");
    Plan& plan = *m_plan;
    const QDateTime when = m_state->now();

    // Planned under a copy of the batch's knowledge, kept only once the rows are committed.
    std::unordered_map<int, Plan::Known> known;
    const auto knownAt = [&](int position) -> const Plan::Known* {
        if (const auto it = known.find(position); it != known.end())
            return &it->second;
        if (const auto it = plan.known.find(position); it != plan.known.end())
            return &it->second;
        return nullptr;
    };
    // New cards go after the last card, in order.
    int last = cards.count();
    std::vector<std::vector<Movement>> planned(saves.size());
    std::vector<PendingRows::Save> stored;
    stored.reserve(saves.size());
    std::vector<Plan::Rows> places(saves.size()); // each save's card: position and key
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const CardSave& save = saves[i];
        const std::int64_t index = plan.saves + static_cast<std::int64_t>(i);
        int position = save.position;
        Plan::Known card{0, index, true};
        if (position == 0) {
            position = ++last;
        } else if (const Plan::Known* earlier = knownAt(position)) {
            card = *earlier;
        } else {
            card = {StoredStock(cards.read(position)), index, false};
        }
        planned[i] = m_state->planMovements(save, card.stock, when);
        stored.push_back({&planned[i], card.isNew ? 0 : position, card.key, cards.countBefore(), &save.card});
        if (!planned[i].empty())
            card.stock = planned[i].back().stockAfter;
        known[position] = card;
        places[i] = {0, 0, position, card.key};
    }
    {
        SqliteTransaction transaction(*m_state->db);
        PendingRows(*m_state->db).add(stored);
        transaction.commit();
    }
    std::vector<Plan::Rows> rows;
    for (std::size_t i = 0; i < saves.size(); ++i) {
        if (!planned[i].empty())
            rows.push_back({planned[i].front().id, planned[i].back().id, places[i].position, places[i].key});
        if (movements)
            movements->push_back(std::move(planned[i]));
    }
    plan.saves += static_cast<std::int64_t>(saves.size());
    for (const auto& [position, card] : known)
        plan.known[position] = card;
    plan.rows.insert(plan.rows.end(), rows.begin(), rows.end());

    // The cards, in order; runs of new cards go to the archive together.
    std::vector<int> positions;
    positions.reserve(saves.size());
    std::vector<TSchedaArticolo>& run = plan.run;
    run.clear();
    const auto appendRun = [&] {
        if (run.empty())
            return;
        const int first = cards.append(run.data(), static_cast<int>(run.size()));
        for (int k = 0; k < static_cast<int>(run.size()); ++k)
            positions.push_back(first + k);
        run.clear();
    };
    for (const CardSave& save : saves) {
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

std::size_t LedgerBatch::confirm()
{
    if (!m_plan)
        throw std::logic_error("the ledger batch is over");
    std::size_t count = 0;
    {
        SqliteTransaction transaction(*m_state->db);
        // A row's position is its card's key plus an offset that stays the same along a run of
        // new cards appended one after another: each such run of rows is one statement.
        SqliteStatement update(*m_state->db,
                               "UPDATE movimenti SET in_sospeso = 0, posizione = scheda_n + ?3, scheda_n = NULL, "
                               "schede_prima = NULL, impronta = NULL WHERE id BETWEEN ?1 AND ?2");
        const std::vector<Plan::Rows>& rows = m_plan->rows;
        for (std::size_t i = 0; i < rows.size();) {
            const std::int64_t offset = rows[i].position - rows[i].key;
            std::size_t end = i + 1;
            while (end < rows.size() && rows[end].firstId == rows[end - 1].lastId + 1 &&
                   rows[end].position - rows[end].key == offset)
                ++end;
            update.bind(1, rows[i].firstId).bind(2, rows[end - 1].lastId).bind(3, offset).run();
            count += static_cast<std::size_t>(rows[end - 1].lastId - rows[i].firstId + 1);
            i = end;
        }
        transaction.commit();
    }
    m_plan.reset();
    return count;
}

void LedgerBatch::abandon() noexcept
{
    if (!m_plan)
        return;
    try {
        if (!m_plan->rows.empty())
            m_state->reconcile();
    } catch (...) {
        // Left pending: the next opening of the ledger decides again.
    }
    m_plan.reset();
}
