#include "ledger/ledger.h"
#include "archive/archivio.h"
#include "archive/importi.h"
#include "ledger/cardmerge.h"
#include "ledger/ledgerlock.h"
#include "ledger/ledgerschema.h"
#include "ledger/ledgerstate.h"
#include "platform/numbers.h"
#include "platform/systemerror.h"
#include "platform/textrules.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <limits>
#include <map>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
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
        if (QString user = qEnvironmentVariable(name); !user.isEmpty())
            return user;
    }
    return QStringLiteral("sconosciuto");
}

// A ledger file there with no byte and no journal to roll back. Only a regular file: a pipe or a
// device in its place is refused as such when it is opened.
bool IsEmptyLeftover(const QString& path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
           !QFileInfo::exists(path + QStringLiteral("-journal"));
}

LedgerError EmptyLedgerBesideCards()
{
    return LedgerError(LedgerError::Kind::Damaged,
                       QStringLiteral("il registro è vuoto, ma l'archivio contiene schede"));
}

// Writes a ledger with its layout beside path, then renames it to path: a kill at any moment
// leaves no ledger or a whole one.
void CreateLedgerFile(const QString& path)
{
    const QString fresh = path + QStringLiteral(".nuovo");
    QFile::remove(fresh); // left by a copy killed while making it
    QFile::remove(fresh + QStringLiteral("-journal"));
    {
        std::optional<SqliteDb> db = SqliteDb::open(fresh, SqliteDb::Mode::Create);
        PrepareLedger(*db, true);
    }
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0)
        throw LedgerError(LedgerError::Kind::Inaccessible,
                          QStringLiteral("creazione del registro non riuscita: ") + SystemErrorText(errno));
    // The new name on the disk too.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

bool ArchiveHasCards(const QString& programFolder)
{
    try {
        Archivio archive = OpenArchiveForReading(programFolder);
        return NumeroSchede(archive) > 0;
    } catch (const ArchivioError&) {
        return false; // the next use of the archive says why it cannot be read
    }
}

} // namespace

std::optional<std::int64_t> CardStock(const TSchedaArticolo& card)
{
    // A plain whole number of up to 15 digits, as nearly every card holds, is read from the
    // bytes; anything else as the card's text (a byte order mark at the start is not part of it).
    const std::string_view bytes = card.bytes(Campo::Giacenza);
    const std::string_view text = TrimBlanks(bytes);
    const bool sign = !text.empty() && (text[0] == '-' || text[0] == '+');
    const std::string_view digits = text.substr(sign ? 1 : 0);
    if (!bytes.starts_with("\xEF\xBB\xBF") && !digits.empty() && digits.size() <= 15 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t value = 0;
        for (const char c : digits)
            value = value * 10 + (c - '0');
        return text[0] == '-' ? -value : value;
    }
    return WholeStock(card.text(Campo::Giacenza));
}

std::int64_t StoredStock(const TSchedaArticolo& card)
{
    return CardStock(card).value_or(0);
}

namespace {

// Rows per insert statement: the statement's own work is shared by all of them.
constexpr int kRowsPerInsert = 32;
constexpr int kValuesPerRow = 16;

// The insert of `rows` pending movements, each with its own numbered values.
std::string PendingInsertSql(int rows)
{
    std::string sql = "INSERT INTO movimenti (id, data, utente, computer, posizione, codice, descrizione, quantita, "
                      "giacenza_prima, giacenza_dopo, costo_unitario, causale, nota, in_sospeso, scheda_n, "
                      "schede_prima, impronta) VALUES ";
    for (int row = 0; row < rows; ++row)
        sql += row == 0 ? "(?,?,?,?,?,?,?,?,?,?,?,?,?,1,?,?,?)" : ",(?,?,?,?,?,?,?,?,?,?,?,?,?,1,?,?,?)";
    return sql;
}

} // namespace

PendingRows::PendingRows(SqliteDb& db) : m_db(db) {}

const QByteArray& PendingRows::Shared::of(const QString& value)
{
    if (text != value) {
        text = value;
        utf8 = value.toUtf8();
    }
    return utf8;
}

void PendingRows::bindRow(SqliteStatement& insert, int row, const Movement& m, const Save& save, std::int64_t print)
{
    if (m_when != m.when) {
        m_when = m.when;
        m_seconds = m.when.toSecsSinceEpoch();
    }
    const int at = row * kValuesPerRow;
    insert.bind(at + 1, m.id).bind(at + 2, m_seconds);
    insert.bindUtf8(at + 3, m_user.of(m.user)).bindUtf8(at + 4, m_computer.of(m.computer));
    insert.bind(at + 5, save.position).bind(at + 6, m.code).bind(at + 7, m.description);
    insert.bind(at + 8, m.quantity).bind(at + 9, m.stockBefore).bind(at + 10, m.stockAfter);
    if (m.unitCost)
        insert.bind(at + 11, *m.unitCost);
    else
        insert.bindNull(at + 11);
    insert.bindUtf8(at + 12, m_reason.of(m.reason)).bindUtf8(at + 13, m_note.of(m.note));
    insert.bind(at + 14, save.key).bind(at + 15, save.cardsBefore).bind(at + 16, print);
}

// The ids follow the largest in the table, as SQLite itself numbers rows, so that each save's
// movements have consecutive ids; the caller's transaction keeps other writers out meanwhile.
void PendingRows::add(const std::vector<Save>& saves)
{
    if (!m_lastId) {
        SqliteStatement last(m_db, "SELECT coalesce(max(id), 0) FROM movimenti");
        m_lastId = last.step() ? last.integer(0) : 0;
    }
    struct Row
    {
        const Movement* movement;
        const Save* save;
        std::int64_t print;
    };
    std::array<Row, kRowsPerInsert> rows;
    int count = 0;
    const auto insert = [&](SqliteStatement& statement) {
        for (int r = 0; r < count; ++r)
            bindRow(statement, r, *rows[r].movement, *rows[r].save, rows[r].print);
        statement.run();
        count = 0;
    };
    for (const Save& save : saves) {
        if (save.movements->empty())
            continue;
        const std::int64_t print = CardFingerprint(*save.card);
        for (Movement& m : *save.movements) {
            // Only a damaged or edited file reaches the top of the numbering.
            if (*m_lastId == std::numeric_limits<std::int64_t>::max())
                throw LedgerError(LedgerError::Kind::Damaged,
                                  QStringLiteral("la numerazione dei movimenti è arrivata al limite"));
            m.id = ++*m_lastId;
            rows[count++] = {&m, &save, print};
            if (count == kRowsPerInsert) {
                if (!m_insert) // prepared once it is needed: a single save stores a row or two
                    m_insert.emplace(m_db, PendingInsertSql(kRowsPerInsert).c_str());
                insert(*m_insert);
            }
        }
    }
    if (count > 0) {
        // The rows left over, in a statement of their number.
        SqliteStatement rest(m_db, PendingInsertSql(count).c_str());
        insert(rest);
    }
}

CardEditOutcome SaveEditWithMovements(const QString& programFolder, const CardEdit& edit)
{
    try {
        return Ledger::openForWriting(programFolder).saveEdit(edit);
    } catch (const LedgerError& error) {
        // A disagreement is the card's own: saved without the ledger, it would stay hidden.
        if (error.kind() == LedgerError::Kind::Inaccessible || error.kind() == LedgerError::Kind::Disagrees)
            throw;
        LedgerLock lock(programFolder);
        const std::optional<TSchedaArticolo> stored = ReadCardForEdit(programFolder, edit.position);
        const CardMerge merge = MergeCard(edit, stored);
        CardEditOutcome outcome{edit.position, stored.value_or(merge.card), merge.conflicts, merge.card, false};
        if (!merge.conflicts.empty())
            return outcome;
        if (CardStock(merge.card) != (stored ? StoredStock(*stored) : 0))
            throw;
        Archivio archive = ApriArchivio(programFolder);
        outcome.position = edit.position > 0 ? (ScriviScheda(archive, edit.position, merge.card), edit.position)
                                             : AccodaScheda(archive, merge.card);
        ChiudiArchivio(archive);
        outcome.stored = merge.card;
        outcome.mergedOthers = merge.others;
        return outcome;
    }
}

void SettlePendingMovements(const QString& programFolder) noexcept
{
    try {
        // Only a ledger that exists: the start-up creates none.
        std::optional<SqliteDb> db = SqliteDb::open(Ledger::path(programFolder), SqliteDb::Mode::ReadWrite);
        if (!db)
            return;
        // An import holds the database while it stores its movements: not waited for.
        db->setBusyTimeout(0);
        PrepareLedger(*db, false);
        Ledger::State state;
        state.folder = programFolder;
        state.db = std::move(db);
        if (state.hasLayout())
            state.reconcileIfPending(LedgerLock::Patience::DoNotWait);
    } catch (...) {
    }
}

CardSaver LedgerCardSaver(const QString& programFolder)
{
    return [programFolder](const CardEdit& edit) {
        try {
            return SaveEditWithMovements(programFolder, edit);
        } catch (const LedgerError& error) {
            throw CardSaveRefused(QStringLiteral("Registro movimenti non disponibile"),
                                  LedgerErrorMessage(error) +
                                      QStringLiteral("\n\nLa scheda non è stata salvata: la giacenza cambia soltanto "
                                                     "insieme al suo movimento. Le altre modifiche si possono salvare "
                                                     "lasciando la giacenza com'era."));
        } catch (const StockStepRefused& refused) {
            throw CardSaveRefused(
                QStringLiteral("Causale non valida"),
                QStringLiteral("Attenzione: %1.\n\nLa scheda non è stata salvata.").arg(refused.reason()));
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

Ledger Ledger::openForWriting(const QString& programFolder, PendingAtOpen pending)
{
    auto state = std::make_unique<State>();
    state->folder = programFolder;
    if (QFileInfo(path(programFolder)).size() == 0) {
        // A new ledger is made whole under the lock and only then put in its place, so an
        // empty file seen under the lock is no copy's new ledger: beside cards it is a ledger
        // that lost its contents, not a new one.
        LedgerLock creating(programFolder);
        if (!QFileInfo::exists(path(programFolder)))
            CreateLedgerFile(path(programFolder));
        else if (IsEmptyLeftover(path(programFolder)) && ArchiveHasCards(programFolder))
            throw EmptyLedgerBesideCards();
    }
    state->db = SqliteDb::open(path(programFolder), SqliteDb::Mode::Create);
    PrepareLedger(*state->db, true);
    Ledger ledger(std::move(state));
    if (pending == PendingAtOpen::Settled)
        ledger.m_state->reconcileIfPending();
    return ledger;
}

Ledger Ledger::openForReading(const QString& programFolder)
{
    auto state = std::make_unique<State>();
    state->folder = programFolder;
    state->reader = true;
    if (IsEmptyLeftover(path(programFolder)) && ArchiveHasCards(programFolder))
        throw EmptyLedgerBesideCards();
    state->db = SqliteDb::open(path(programFolder), SqliteDb::Mode::ReadOnly);
    if (state->db && LedgerVersion(*state->db) < 3 && state->hasLayout()) {
        // A layout older than any reader reads is brought up to date first, as a writer would.
        std::optional<SqliteDb> writer = SqliteDb::open(path(programFolder), SqliteDb::Mode::ReadWrite);
        PrepareLedger(*writer, false);
        state->db = SqliteDb::open(path(programFolder), SqliteDb::Mode::ReadOnly);
    }
    if (state->db) {
        PrepareLedger(*state->db, false);
        if (!state->hasLayout())
            state->db.reset();
    }
    if (state->db && state->hasPending())
        state->settleForReading();
    return Ledger(std::move(state));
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
    return m_state->saveLocked(save);
}

std::vector<SavedCard> Ledger::saveCards(const std::vector<CardSave>& saves)
{
    const auto firstNew = std::find_if(saves.begin(), saves.end(), [](const CardSave& s) { return s.position == 0; });
    LedgerBatch batch = beginBatch(firstNew == saves.end() ? QString() : firstNew->change.note);
    std::vector<std::vector<Movement>> movements;
    std::vector<int> positions;
    int before = 0;
    Archivio archive = ApriArchivio(m_state->folder);
    {
        ArchiveBatch cards(archive); // rolled back, when anything fails, before the batch is abandoned
        before = cards.countBefore();
        positions = batch.write(saves, cards, &movements);
        batch.confirm(cards);
    }
    ChiudiArchivio(archive);
    std::vector<SavedCard> saved(saves.size());
    std::map<int, std::size_t> lastSaveOfNewCard;
    for (std::size_t i = 0; i < saves.size(); ++i) {
        saved[i].position = positions[i];
        saved[i].movements = std::move(movements[i]);
        for (Movement& m : saved[i].movements)
            m.position = positions[i];
        if (positions[i] > before)
            lastSaveOfNewCard[positions[i]] = i;
    }
    // A new card's movement is made from the card as the batch left it: it goes with its last save.
    for (const auto& [position, i] : lastSaveOfNewCard)
        saved[i].movements = history(position);
    return saved;
}

CardEditOutcome Ledger::saveEdit(const CardEdit& edit)
{
    LedgerLock lock(m_state->folder);
    return m_state->editLocked(edit);
}

SavedCard Ledger::moveStock(int position, std::int64_t quantity, const QString& reason, const QString& note)
{
    LedgerLock lock(m_state->folder);
    const std::optional<TSchedaArticolo> stored = ReadCardForEdit(m_state->folder, position);
    if (!stored)
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(position));
    CardEdit edit{position, *stored, *stored, StoredStock(*stored) + quantity, {{quantity, reason, note}},
                  reason,   note};
    SavedCard saved;
    m_state->editLocked(edit, &saved);
    return saved;
}

std::optional<TSchedaArticolo> ReadCardForEdit(const QString& folder, int position)
{
    if (position == 0)
        return std::nullopt;
    Archivio archive = ApriArchivio(folder);
    if (position < 1 || position > NumeroSchede(archive))
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(position));
    TSchedaArticolo card = LeggiScheda(archive, position);
    ChiudiArchivio(archive);
    return card;
}

CardEditOutcome Ledger::State::editLocked(const CardEdit& edit, SavedCard* saved)
{
    const std::optional<TSchedaArticolo> stored = ReadCardForEdit(folder, edit.position);
    CardMerge merge = MergeCard(edit, stored);
    CardEditOutcome outcome{edit.position, stored.value_or(merge.card), std::move(merge.conflicts), merge.card, false};
    if (!outcome.conflicts.empty()) {
        for (FieldConflict& conflict : outcome.conflicts) {
            if (conflict.field == Campo::Giacenza)
                lastStockChange(edit.position, conflict);
        }
        return outcome;
    }
    SavedCard done = saveLocked({merge.card, edit.position, {merge.steps, edit.reason, edit.note}});
    outcome.position = done.position;
    outcome.stored = merge.card;
    outcome.mergedOthers = merge.others;
    if (saved)
        *saved = std::move(done);
    return outcome;
}

void Ledger::State::lastStockChange(int position, FieldConflict& conflict)
{
    SqliteStatement query(*db, "SELECT utente, computer, data FROM movimenti WHERE posizione = ?1 AND in_sospeso <= "
                               "?2 ORDER BY id DESC LIMIT 1");
    query.bind(1, position).bind(2, visiblePending());
    if (!query.step())
        return;
    conflict.storedBy = QStringLiteral("%1 (%2)").arg(query.text(0), query.text(1));
    conflict.storedAt = QDateTime::fromSecsSinceEpoch(query.integer(2));
}

// Under the lock: settles the movements left pending, plans the save's movements and stores
// them pending in the same commit, then writes the card. They stay pending for the next locked
// operation (a save, or a reader) to confirm against the card, which spares a synced commit on
// every save; no card changes in between, since every save of the program settles pending
// movements first.
SavedCard Ledger::State::saveLocked(const CardSave& save)
{
    // The new cards of a batch that died get their movements before any card is added after them.
    if (FindAppendMarker(*db))
        reconcile();
    Archivio archive = ApriArchivio(folder);
    const std::vector<Decision> decisions = decidePending(archive);
    SavedCard saved;
    const int count = NumeroSchede(archive);
    const std::int64_t before = save.position > 0 ? StoredStock(LeggiScheda(archive, save.position)) : 0;
    saved.movements = planMovements(save, before, now());
    // A change must not chain from a stock the movements do not explain: that hides the gap.
    if (save.position > 0 && !saved.movements.empty())
        checkAgreement(save.position, before, decisions);
    if (save.position == 0)
        checkCardCount(count);
    storePending(decisions, save, saved.movements, count);
    try {
        saved.position = save.position > 0 ? (ScriviScheda(archive, save.position, save.card), save.position)
                                           : AccodaScheda(archive, save.card);
    } catch (...) {
        // The card may be written all the same (a failed sync): its movements follow it.
        ChiudiArchivio(archive);
        reconcile();
        throw;
    }
    ChiudiArchivio(archive);
    for (Movement& m : saved.movements)
        m.position = saved.position;
    return saved;
}

std::optional<std::int64_t> Ledger::State::recordedStock(int position, const std::vector<Decision>& decisions)
{
    std::unordered_map<std::int64_t, int> decided;
    for (const Decision& decision : decisions)
        decided[decision.id] = decision.position;
    SqliteStatement query(*db, "SELECT id, giacenza_dopo, in_sospeso FROM movimenti "
                               "WHERE posizione = ?1 OR in_sospeso = 1 ORDER BY id DESC");
    query.bind(1, position);
    while (query.step()) {
        if (query.integer(2) != 0) {
            const auto it = decided.find(query.integer(0));
            if (it == decided.end() || it->second != position)
                continue;
        }
        return query.integer(1);
    }
    return std::nullopt;
}

void Ledger::State::checkAgreement(int position, std::int64_t stored, const std::vector<Decision>& decisions)
{
    if (const auto recorded = recordedStock(position, decisions); recorded && *recorded != stored)
        throw StockDisagreement(position, stored, *recorded);
}

void Ledger::State::checkCardCount(int count)
{
    SqliteStatement query(*db, "SELECT max(posizione) FROM movimenti WHERE posizione > ?1 AND in_sospeso = 0");
    query.bind(1, count);
    if (!query.step() || query.isNull(0))
        return;
    throw LedgerError(LedgerError::Kind::Disagrees,
                      QStringLiteral("L'archivio contiene %1 schede, ma il registro dei movimenti ha movimenti di "
                                     "schede fino alla %2: l'archivio è stato accorciato o sostituito da una copia "
                                     "più vecchia. Una nuova scheda erediterebbe i movimenti di un'altra, per cui "
                                     "non è stata aggiunta. Rimettere al suo posto l'archivio giusto.")
                          .arg(count)
                          .arg(query.integer(0)));
}

SavedCard Ledger::recordDifference(int position, const QString& cause)
{
    if (TrimBlanks(cause).isEmpty())
        throw std::invalid_argument("la causa della rettifica è vuota");
    LedgerLock lock(m_state->folder);
    if (FindAppendMarker(*m_state->db))
        m_state->reconcile();
    Archivio archive = ApriArchivio(m_state->folder);
    const int count = NumeroSchede(archive);
    if (position < 1 || position > count)
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(position));
    const CardSave save{LeggiScheda(archive, position), position, {{}, ReasonInventoryAdjustment, TrimBlanks(cause)}};
    const std::vector<State::Decision> decisions = m_state->decidePending(archive);
    ChiudiArchivio(archive);
    const std::optional<std::int64_t> recorded = m_state->recordedStock(position, decisions);
    SavedCard saved{position, {}};
    if (recorded)
        saved.movements = m_state->planMovements(save, *recorded, m_state->now());
    if (saved.movements.empty())
        return saved;
    // The card stays as it is: its movement is final in the same commit.
    SqliteTransaction transaction(*m_state->db);
    m_state->applyDecisions(decisions);
    PendingRows(*m_state->db).add(saved.movements, position, 0, count, save.card);
    std::vector<State::Decision> kept;
    for (Movement& m : saved.movements) {
        kept.push_back({m.id, position});
        m.position = position;
    }
    m_state->applyDecisions(kept);
    transaction.commit();
    return saved;
}

bool Ledger::State::hasInitialStock(int position)
{
    SqliteStatement query(*db, "SELECT 1 FROM movimenti WHERE posizione = ?1 AND causale = ?2 LIMIT 1");
    query.bind(1, position).bind(2, ReasonInitialStock);
    return query.step();
}

std::vector<Movement> Ledger::State::planMovements(const CardSave& save, std::int64_t before, const QDateTime& when)
{
    const auto after = CardStock(save.card);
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
        if (reason.isEmpty()) // a new card's stock below zero is no initial stock: a correction
            reason = save.position == 0 && difference > 0 ? ReasonInitialStock : ReasonInventoryAdjustment;
        steps = {{difference, reason, save.change.note}};
    }

    Movement base;
    base.when = when;
    base.user = user;
    base.computer = computer;
    base.code = TrimBlanks(save.card.text(Campo::Codice));
    base.description = TrimBlanks(save.card.text(Campo::Descrizione));
    base.unitCost = TextToNumber(save.card.text(Campo::Costo));
    std::vector<Movement> movements;
    std::int64_t stock = before;
    bool initial = false;
    for (const StockStep& step : steps) {
        if (const QString refusal = ReasonRefusal(step.reason, step.quantity); !refusal.isEmpty())
            throw StockStepRefused(refusal);
        if (step.reason == ReasonInitialStock) {
            if (initial || (save.position > 0 && hasInitialStock(save.position)))
                throw StockStepRefused(SecondInitialStockText(save.position));
            initial = true;
        }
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

void Ledger::State::storePending(const std::vector<Decision>& decisions, const CardSave& save,
                                 std::vector<Movement>& movements, int cardCount)
{
    if (decisions.empty() && movements.empty())
        return;
    SqliteTransaction transaction(*db);
    applyDecisions(decisions);
    PendingRows(*db).add(movements, save.position, 0, cardCount, save.card);
    transaction.commit();
}
