#include "ledger/ledger.h"
#include "archive/archivio.h"
#include "archive/importi.h"
#include "ledger/ledgerlock.h"
#include "ledger/ledgerschema.h"
#include "ledger/ledgerstate.h"
#include "platform/numbers.h"
#include "platform/textrules.h"

#include <QSysInfo>
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>
#include <unordered_map>

namespace {

QString systemUser()
{
    // The account the program runs under, as the system knows it; the environment may lie or be empty.
    struct passwd entry
    {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
        if (const QString user = qEnvironmentVariable(name); !user.isEmpty())
            return user;
    }
    return QStringLiteral("sconosciuto");
}

// What the card will look like in the archive, to recognise it there after a crash.
std::int64_t fingerprint(const TSchedaArticolo& card)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : card.dati()) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return static_cast<std::int64_t>(hash);
}

std::int64_t storedStock(const TSchedaArticolo& card)
{
    // A stock that does not read as a whole number (a damaged or foreign card) counts as 0.
    return WholeStock(card.testo(Campo::Giacenza)).value_or(0);
}

std::vector<int> writeEachCard(const QString& folder, const std::vector<CardSave>& saves)
{
    Archivio archive = ApriArchivio(folder);
    std::vector<int> positions;
    positions.reserve(saves.size());
    for (const CardSave& save : saves) {
        if (save.position > 0) {
            ScriviScheda(archive, save.position, save.card);
            positions.push_back(save.position);
        } else {
            positions.push_back(AccodaScheda(archive, save.card));
        }
    }
    ChiudiArchivio(archive);
    return positions;
}

} // namespace

SavedCard SaveCardWithMovements(const QString& programFolder, const CardSave& save)
{
    try {
        return Ledger::openForWriting(programFolder).saveCard(save);
    } catch (const LedgerError& error) {
        if (error.kind() == LedgerError::Kind::Inaccessible)
            throw;
        Archivio archive = ApriArchivio(programFolder);
        const std::int64_t stored = save.position > 0 ? storedStock(LeggiScheda(archive, save.position)) : 0;
        if (WholeStock(save.card.testo(Campo::Giacenza)) != stored)
            throw;
        const int position = save.position > 0 ? (ScriviScheda(archive, save.position, save.card), save.position)
                                               : AccodaScheda(archive, save.card);
        ChiudiArchivio(archive);
        return {position, {}};
    }
}

void SettlePendingMovements(const QString& programFolder) noexcept
{
    try {
        Ledger::openForReading(programFolder);
    } catch (...) {
    }
}

CardSaver LedgerCardSaver(const QString& programFolder)
{
    return [programFolder](const TSchedaArticolo& card, int position, const std::vector<StockStep>& steps) {
        try {
            return SaveCardWithMovements(programFolder, {card, position, {steps, {}, {}}}).position;
        } catch (const LedgerError& error) {
            throw CardSaveRefused(QStringLiteral("Registro movimenti non disponibile"),
                                  LedgerErrorMessage(error) +
                                      QStringLiteral("\n\nLa scheda non è stata salvata: la giacenza cambia soltanto "
                                                     "insieme al suo movimento. Le altre modifiche si possono salvare "
                                                     "lasciando la giacenza com'era."));
        } catch (const std::invalid_argument&) {
            throw CardSaveRefused(QStringLiteral("Dati non validi"),
                                  QStringLiteral("Attenzione: la giacenza deve essere un numero intero."));
        }
    };
}

QString Ledger::path(const QString& programFolder)
{
    return programFolder + QStringLiteral("Movimenti_Magazzino.db");
}

Ledger::Ledger(std::unique_ptr<State> state) : m_state(std::move(state))
{
    m_state->now = [] { return QDateTime::currentDateTime(); };
    m_state->user = systemUser();
    m_state->computer = QSysInfo::machineHostName();
}

Ledger::Ledger(Ledger&&) noexcept = default;
Ledger& Ledger::operator=(Ledger&&) noexcept = default;
Ledger::~Ledger() = default;

Ledger Ledger::openForWriting(const QString& programFolder)
{
    auto state = std::make_unique<State>();
    state->folder = programFolder;
    state->db = SqliteDb::open(path(programFolder), SqliteDb::Mode::Create);
    PrepareLedger(*state->db, true);
    Ledger ledger(std::move(state));
    ledger.m_state->reconcileIfPending();
    return ledger;
}

Ledger Ledger::openForReading(const QString& programFolder)
{
    auto state = std::make_unique<State>();
    state->folder = programFolder;
    try {
        state->db = SqliteDb::open(path(programFolder), SqliteDb::Mode::ReadWrite);
    } catch (const LedgerError& error) {
        if (error.kind() != LedgerError::Kind::Inaccessible)
            throw;
        // A file the program may only read (a read-only folder or copy) is still read.
        state->db = SqliteDb::open(path(programFolder), SqliteDb::Mode::ReadOnly);
    }
    if (state->db) {
        PrepareLedger(*state->db, false);
        if (!state->hasLayout())
            state->db.reset();
    }
    Ledger ledger(std::move(state));
    if (ledger.m_state->db && !ledger.m_state->db->readOnly())
        ledger.m_state->reconcileIfPending();
    return ledger;
}

void Ledger::setClock(std::function<QDateTime()> now)
{
    m_state->now = std::move(now);
}

void Ledger::setAuthor(const QString& user, const QString& computer)
{
    m_state->user = user;
    m_state->computer = computer;
}

SavedCard Ledger::saveCard(const CardSave& save)
{
    LedgerLock lock(m_state->folder);
    return m_state->saveLocked({save}, {}, State::Confirm::Later).front();
}

std::vector<SavedCard> Ledger::saveCards(const std::vector<CardSave>& saves, const CardWriter& writer)
{
    LedgerLock lock(m_state->folder);
    return m_state->saveLocked(saves, writer, State::Confirm::Now);
}

SavedCard Ledger::moveStock(int position, std::int64_t quantity, const QString& reason, const QString& note)
{
    LedgerLock lock(m_state->folder);
    Archivio archive = ApriArchivio(m_state->folder);
    if (position < 1 || position > NumeroSchede(archive))
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(position));
    CardSave save{LeggiScheda(archive, position), position, {}};
    ChiudiArchivio(archive);
    const std::int64_t stock = storedStock(save.card) + quantity;
    const ValoreCalcolato value =
        CalcolaValore(save.card.testo(Campo::Costo), QString::number(stock), save.card.testo(Campo::Valore));
    save.card.impostaTesto(Campo::Giacenza, QString::number(stock));
    save.card.impostaTesto(Campo::Valore, value.valore);
    save.change.steps.push_back({quantity, reason, note});
    save.change.reason = reason;
    save.change.note = note;
    return m_state->saveLocked({save}, {}, State::Confirm::Later).front();
}

// Under the lock: settles the movements left pending, plans the movements of every save and
// stores them pending in the same commit, then writes the cards. A single save leaves its
// movements pending for the next locked operation (a save, or a reader) to confirm against the
// card, which spares a synced commit on every save; no card changes in between, since every save
// of the program settles pending movements first.
std::vector<SavedCard> Ledger::State::saveLocked(const std::vector<CardSave>& saves, const CardWriter& writer,
                                                 Confirm when)
{
    const std::vector<Decision> decisions = decidePending();
    std::vector<SavedCard> saved(saves.size());
    {
        Archivio archive = ApriArchivio(folder);
        const int count = NumeroSchede(archive);
        const QDateTime movedAt = now();
        for (std::size_t i = 0; i < saves.size(); ++i) {
            const CardSave& save = saves[i];
            const std::int64_t before = save.position > 0 ? storedStock(LeggiScheda(archive, save.position)) : 0;
            saved[i].movements = planMovements(save, before, movedAt);
            for (Movement& m : saved[i].movements)
                m.position = save.position;
        }
        ChiudiArchivio(archive);
        storePending(decisions, saves, saved, count);
    }

    std::vector<int> positions;
    try {
        positions = writer ? writer(saves) : writeEachCard(folder, saves);
        if (positions.size() != saves.size())
            throw std::logic_error("the card writer did not write every card");
    } catch (...) {
        // Some cards may be written: keep the movements of those, drop the others.
        reconcile();
        throw;
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        saved[i].position = positions[i];
        for (Movement& m : saved[i].movements)
            m.position = positions[i];
    }
    if (when == Confirm::Now)
        confirm(saved);
    return saved;
}

std::vector<Movement> Ledger::State::planMovements(const CardSave& save, std::int64_t before,
                                                   const QDateTime& when) const
{
    const auto after = WholeStock(save.card.testo(Campo::Giacenza));
    if (!after)
        throw std::invalid_argument("la giacenza non è un numero intero");
    const std::int64_t difference = *after - before;
    if (difference == 0)
        return {};

    std::vector<StockStep> steps;
    std::int64_t explained = 0;
    for (const StockStep& step : save.change.steps) {
        if (step.quantity != 0)
            steps.push_back(step);
        explained += step.quantity;
    }
    if (steps.empty() || explained != difference) {
        QString reason = save.change.reason;
        if (reason.isEmpty())
            reason = save.position > 0 ? ReasonInventoryAdjustment : ReasonInitialStock;
        steps = {{difference, reason, save.change.note}};
    }

    Movement base;
    base.when = when;
    base.user = user;
    base.computer = computer;
    base.code = TrimBlanks(save.card.testo(Campo::Codice));
    base.description = TrimBlanks(save.card.testo(Campo::Descrizione));
    base.unitCost = TextToNumber(save.card.testo(Campo::Costo));
    std::vector<Movement> movements;
    std::int64_t stock = before;
    for (const StockStep& step : steps) {
        if (!IsStockReason(step.reason))
            throw std::invalid_argument("causale sconosciuta: " + step.reason.toStdString());
        Movement m = base;
        m.quantity = step.quantity;
        m.stockBefore = stock;
        stock += step.quantity;
        m.stockAfter = stock;
        m.reason = step.reason;
        m.note = step.note;
        movements.push_back(std::move(m));
    }
    return movements;
}

void Ledger::State::storePending(const std::vector<Decision>& decisions, const std::vector<CardSave>& saves,
                                 std::vector<SavedCard>& saved, int cardCount)
{
    const bool anyMovement =
        std::any_of(saved.begin(), saved.end(), [](const SavedCard& card) { return !card.movements.empty(); });
    if (decisions.empty() && !anyMovement)
        return;
    SqliteTransaction transaction(*db);
    applyDecisions(decisions);
    SqliteStatement insert(*db, "INSERT INTO movimenti (data, utente, computer, posizione, codice, descrizione, "
                                "quantita, giacenza_prima, giacenza_dopo, costo_unitario, causale, nota, "
                                "in_sospeso, scheda_n, schede_prima, impronta) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 1, ?13, ?14, ?15)");
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const std::int64_t print = fingerprint(saves[i].card);
        for (Movement& m : saved[i].movements) {
            insert.bind(1, m.when.toSecsSinceEpoch()).bind(2, m.user).bind(3, m.computer);
            insert.bind(4, std::int64_t{m.position}).bind(5, m.code).bind(6, m.description);
            insert.bind(7, m.quantity).bind(8, m.stockBefore).bind(9, m.stockAfter);
            if (m.unitCost)
                insert.bind(10, *m.unitCost);
            else
                insert.bindNull(10);
            insert.bind(11, m.reason).bind(12, m.note).bind(13, static_cast<std::int64_t>(i));
            insert.bind(14, std::int64_t{cardCount}).bind(15, print);
            insert.run();
            m.id = db->lastInsertId();
        }
    }
    transaction.commit();
}

void Ledger::State::confirm(const std::vector<SavedCard>& saved)
{
    SqliteTransaction transaction(*db);
    SqliteStatement update(*db, "UPDATE movimenti SET in_sospeso = 0, posizione = ?2, scheda_n = NULL, "
                                "schede_prima = NULL, impronta = NULL WHERE id = ?1");
    for (const SavedCard& card : saved) {
        for (const Movement& m : card.movements)
            update.bind(1, m.id).bind(2, card.position).run();
    }
    transaction.commit();
}

void Ledger::State::reconcileIfPending()
{
    if (db->readOnly() || !hasPending())
        return;
    LedgerLock lock(folder);
    reconcile();
}

bool Ledger::State::hasPending()
{
    SqliteStatement query(*db, "SELECT 1 FROM movimenti WHERE in_sospeso = 1 LIMIT 1");
    return query.step();
}

// Under the lock: every pending movement belongs to a save that has ended, or to a copy of
// the program that died between storing it and writing the card. The movements of a card are kept when the card is in
// the archive as the save wrote it (a new card: anywhere after the cards there were), dropped when it is not.
std::vector<Ledger::State::Decision> Ledger::State::decidePending()
{
    struct PendingCard
    {
        int position = 0;
        int cardsBefore = 0;
        std::int64_t print = 0;
        std::int64_t finalStock = 0;
        std::vector<std::int64_t> ids;
    };
    std::map<std::int64_t, PendingCard> cards; // by the card's place in its save
    {
        SqliteStatement query(*db, "SELECT id, posizione, giacenza_dopo, scheda_n, schede_prima, impronta "
                                   "FROM movimenti WHERE in_sospeso = 1 ORDER BY id");
        while (query.step()) {
            PendingCard& card = cards[query.integer(3)];
            card.position = static_cast<int>(query.integer(1));
            card.finalStock = query.integer(2);
            card.cardsBefore = static_cast<int>(query.integer(4));
            card.print = query.integer(5);
            card.ids.push_back(query.integer(0));
        }
    }
    if (cards.empty())
        return {};

    Archivio archive = ApriArchivio(folder);
    const int count = NumeroSchede(archive);
    int firstNew = count;
    for (const auto& [n, card] : cards) {
        if (card.position == 0)
            firstNew = std::min(firstNew, card.cardsBefore);
    }
    // Where each fingerprint appears among the cards appended since.
    std::unordered_map<std::int64_t, std::deque<int>> appended;
    if (firstNew < count) {
        if (firstNew > 0)
            LeggiScheda(archive, firstNew);
        LeggiTutteLeSchede(archive, [&](int position, const TSchedaArticolo& card) {
            appended[fingerprint(card)].push_back(position);
            return true;
        });
    }

    std::vector<Decision> decisions;
    for (const auto& [n, card] : cards) {
        int position = 0;
        if (card.position > 0 && card.position <= count) {
            const TSchedaArticolo stored = LeggiScheda(archive, card.position);
            if (fingerprint(stored) == card.print || storedStock(stored) == card.finalStock)
                position = card.position;
        } else if (card.position == 0) {
            // Saves append in order: the first unclaimed copy after the cards there were.
            auto& places = appended[card.print];
            while (!places.empty() && places.front() <= card.cardsBefore)
                places.pop_front();
            if (!places.empty()) {
                position = places.front();
                places.pop_front();
            }
        }
        for (const std::int64_t id : card.ids)
            decisions.push_back({id, position});
    }
    ChiudiArchivio(archive);
    return decisions;
}

void Ledger::State::applyDecisions(const std::vector<Decision>& decisions)
{
    SqliteStatement keep(*db, "UPDATE movimenti SET in_sospeso = 0, posizione = ?2, scheda_n = NULL, "
                              "schede_prima = NULL, impronta = NULL WHERE id = ?1");
    SqliteStatement drop(*db, "DELETE FROM movimenti WHERE id = ?1");
    for (const Decision& decision : decisions) {
        if (decision.position > 0)
            keep.bind(1, decision.id).bind(2, decision.position).run();
        else
            drop.bind(1, decision.id).run();
    }
}

void Ledger::State::reconcile()
{
    const std::vector<Decision> decisions = decidePending();
    if (decisions.empty())
        return;
    SqliteTransaction transaction(*db);
    applyDecisions(decisions);
    transaction.commit();
}
