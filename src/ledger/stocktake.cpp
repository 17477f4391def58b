/*
 * Runs physical stock counts: it picks the cards to count, stores the counted figures, works out
 * the differences from the ledger and finally books them as adjustments. Stocktakes holds no
 * figures itself; the state is in the ledger's database and in the archive's cards, both reached
 * through m_ledger. An open count is computed afresh at each review, while a closed one is read
 * back from the figures stored at closing, and both go through settle, sortLines and roundTotals.
 * Entries raise the count's revision, and close() succeeds only if the revision is still the one
 * its differences were computed from.
 */
#include "ledger/stocktake.h"
#include "archive/archivio.h"
#include "archive/stockchange.h"
#include "ledger/cardmerge.h"
#include "ledger/committedarchive.h"
#include "ledger/ledgerschema.h"
#include "ledger/ledgerstate.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/textrules.h"

#include <algorithm>
#include <future>
#include <span>
#include <string>
#include <unordered_map>

namespace {

// Saves handed to the ledger's batch at a time: some ten megabytes of cards, each chunk one
// synced commit of the ledger.
constexpr std::size_t kSavesPerChunk = 8192;

std::string upperUtf8(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return AsciiUpper(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// The key codes() groups cards under. Whoever looks a code up in that result has to build the key
// in the same way, or the blanks and letter case removed here would make it miss.
QString codeKey(const QString& code)
{
    return AsciiUpper(TrimBlanks(code));
}

[[noreturn]] void throwMissing(int number)
{
    throw StocktakeError(StocktakeError::Kind::Missing, QStringLiteral("il conteggio %1 non esiste").arg(number));
}

[[noreturn]] void throwClosed(int number)
{
    throw StocktakeError(StocktakeError::Kind::Closed,
                         QStringLiteral("il conteggio %1 è chiuso: non si può più cambiare").arg(number));
}

// A field's text without the blanks around it, as TrimBlanks(card.text(field)) gives it: the
// blanks are cut from the bytes first (no byte of a longer UTF-8 character is a blank), so only
// the text itself is converted.
QString trimmedText(const TSchedaArticolo& card, Campo field)
{
    const std::string_view bytes = TrimBlanks(card.bytes(field));
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The card's texts a line shows.
void describe(StocktakeLine& line, const TSchedaArticolo& card)
{
    line.code = trimmedText(card, Campo::Codice);
    line.description = trimmedText(card, Campo::Descrizione);
    line.unit = trimmedText(card, Campo::UM);
    line.location = trimmedText(card, Campo::Collocazione);
}

// The difference, its value, and the stock and value once confirmed; adds them to the totals.
void settle(StocktakeLine& line, bool uncountedToZero, StocktakeReview& review)
{
    // With 10 expected and 7 counted at a cost of 2.50, the difference is -3, its value -7.50 and
    // the stock 7. An uncounted card either keeps its 10 (difference 0) or, with uncountedToZero,
    // gets -10 and ends at 0. A negative expected stock of -4 brought to zero gives a positive
    // difference of 4. Expected stock and unit cost must be set before this is called.
    if (line.counted)
        line.difference = *line.counted - line.expected;
    else
        line.difference = uncountedToZero ? -line.expected : 0;
    line.differenceValue = Arrotonda(static_cast<double>(line.difference) * line.unitCost, 2);
    line.stock = line.expected + line.difference;
    line.value = Arrotonda(static_cast<double>(line.stock) * line.unitCost, 2);
    if (!line.counted)
        ++review.uncounted;
    if (line.difference != 0)
        ++review.differing;
    // A value of zero takes the second branch, where adding it changes nothing.
    if (line.differenceValue > 0)
        review.positiveValue += line.differenceValue;
    else
        review.negativeValue += line.differenceValue;
    review.stockValue += line.value;
}

// A text's sort key as a warehouse reads it: ASCII and other letters without case, runs of digits
// by their number ("Scaffale 2" before "Scaffale 10"): a run is its count of digits (leading
// zeros left out), then the digits, so that bytes compare as the numbers do.
void appendNaturalKey(std::string& key, const QString& text)
{
    // ASCII text (nearly every code and location) is folded here, byte by byte; other text
    // through Qt's folding of every script.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    // For ASCII text Latin-1 and UTF-8 are the same bytes, so both branches leave UTF-8 for the
    // loops below.
    QByteArray utf8 = ascii ? text.toLatin1() : text.toCaseFolded().toUtf8();
    if (ascii) {
        for (char& c : utf8) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (qsizetype i = 0; i < utf8.size();) {
        if (!isDigit(utf8[i])) {
            key += utf8[i++];
            continue;
        }
        // Leading zeros are skipped only while another digit follows, so "000" still leaves one
        // "0" as its number. "02" and "2" make the same key, and such lines are then ordered by
        // what comes after.
        while (i < utf8.size() && utf8[i] == '0' && i + 1 < utf8.size() && isDigit(utf8[i + 1]))
            ++i;
        qsizetype end = i;
        while (end < utf8.size() && isDigit(utf8[end]))
            ++end;
        // A fixed '0' first keeps every number at the place of digits among other characters. The
        // next byte is the length: 2 becomes "0", "1", "2" and 10 becomes "0", "2", "10", so the
        // shorter number compares lower before its digits are looked at.
        key += '0';
        // The length is capped so the byte stays at 0x7F or below. Runs of 79 digits or more share
        // the same length byte and are compared digit by digit.
        key += static_cast<char>(0x30 + std::min<qsizetype>(end - i, 0x4F));
        key.append(utf8.constData() + i, static_cast<std::size_t>(end - i));
        i = end;
    }
}

// By location, then code, then position. Each line's key is made once: 100,000 lines are
// sorted in a moment.
void sortLines(std::vector<StocktakeLine>& lines)
{
    std::vector<std::pair<std::string, std::size_t>> keys(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& key = keys[i].first;
        appendNaturalKey(key, lines[i].location);
        key += '\x01'; // below every character: a location before the longer ones it begins
        appendNaturalKey(key, lines[i].code);
        keys[i].second = i;
    }
    // Only keys and indexes are moved while sorting; the comparison reads positions from lines,
    // which must stay untouched until it is done.
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (const int c = a.first.compare(b.first); c != 0)
            return c < 0;
        // std::sort does not keep the order of equal elements, so the position decides between
        // lines with the same location and code and the order comes out the same each time.
        return lines[a.second].position < lines[b.second].position;
    });
    std::vector<StocktakeLine> sorted;
    sorted.reserve(lines.size());
    // Each index occurs once, so every line is moved out exactly once.
    for (const auto& [key, index] : keys)
        sorted.push_back(std::move(lines[index]));
    lines = std::move(sorted);
}

void roundTotals(StocktakeReview& review)
{
    // The totals are sums of amounts already rounded, but adding doubles can leave tiny binary
    // remainders; this takes them off. It belongs after the last settle().
    review.positiveValue = Arrotonda(review.positiveValue, 2);
    review.negativeValue = Arrotonda(review.negativeValue, 2);
    review.stockValue = Arrotonda(review.stockValue, 2);
}

QString filterPart(const QString& field, const QString& text)
{
    // A blank filter field gives an empty string, which StocktakeFilter::text() leaves out of the
    // list.
    return TrimBlanks(text).isEmpty() ? QString() : QStringLiteral("%1 contiene \"%2\"").arg(field, TrimBlanks(text));
}

} // namespace

// Works out an existing review again for the other treatment of uncounted cards, without reading
// the database or the archive. It needs each line's expected stock, unit cost and counted figure,
// which it leaves as they are. The lines keep their order, since location, code and position do
// not depend on the choice.
void SettleReview(StocktakeReview& review, bool uncountedToZero)
{
    review.uncountedToZero = uncountedToZero;
    // settle() adds to these totals, so they start from zero; otherwise a second call would count
    // every line twice.
    review.differing = 0;
    review.uncounted = 0;
    review.positiveValue = 0;
    review.negativeValue = 0;
    review.stockValue = 0;
    for (StocktakeLine& line : review.lines)
        settle(line, uncountedToZero, review);
    roundTotals(review);
}

bool StocktakeFilter::all() const
{
    return TrimBlanks(location).isEmpty() && TrimBlanks(type).isEmpty() && TrimBlanks(brand).isEmpty() &&
           TrimBlanks(supplier).isEmpty();
}

bool StocktakeFilter::matches(const TSchedaArticolo& card) const
{
    // A card has to satisfy all the fields that are filled in. Blank ones are passed over, so an
    // entirely blank filter, the case where all() is true, matches every card.
    const std::pair<Campo, const QString*> tests[] = {{Campo::Collocazione, &location},
                                                      {Campo::Tipologia, &type},
                                                      {Campo::Marca, &brand},
                                                      {Campo::Fornitore, &supplier}};
    for (const auto& [field, text] : tests) {
        const QString needle = TrimBlanks(*text);
        // The sought text is folded here, with upperUtf8, before it is compared with the card's
        // bytes.
        if (!needle.isEmpty() && !ContainsAsciiFolded(card.bytes(field), upperUtf8(needle)))
            return false;
    }
    return true;
}

QString StocktakeFilter::text() const
{
    QStringList parts;
    for (const QString& part :
         {filterPart(QStringLiteral("Collocazione"), location), filterPart(QStringLiteral("Tipologia"), type),
          filterPart(QStringLiteral("Marca"), brand), filterPart(QStringLiteral("Fornitore"), supplier)}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.isEmpty() ? QStringLiteral("tutte le schede") : parts.join(QStringLiteral(", "));
}

QString StocktakeHeader::note() const
{
    // close() writes this text into every adjustment movement, so it is what ties a movement to
    // its count in the card's history.
    const QString day = QStringLiteral("Inventario fisico del %1").arg(FormatDate(when.date()));
    return description.isEmpty() ? day : day + QStringLiteral(": ") + description;
}

std::optional<std::int64_t> ParseCountedQuantity(const QString& text, bool allowSign)
{
    const QString trimmed = TrimBlanks(text);
    // Without allowSign the sign stays among the digits and the loop refuses it: "+12" gives 12
    // when signs are allowed and nullopt when they are not. A sign alone leaves no digits and is
    // refused too.
    const bool sign = allowSign && (trimmed.startsWith(u'-') || trimmed.startsWith(u'+'));
    const QStringView digits = QStringView(trimmed).mid(sign ? 1 : 0);
    // Twelve digits at most keep the value below 10^12, so the multiplication in the loop cannot
    // overflow 64 bits. Leading zeros count towards the twelve.
    if (digits.isEmpty() || digits.size() > 12)
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    // A leading minus can get this far only when signs are allowed, because the loop has refused
    // it otherwise.
    return trimmed.startsWith(u'-') ? -value : value;
}

StocktakeError::StocktakeError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{}

Stocktakes::Stocktakes(Ledger& ledger) : m_ledger(ledger) {}

// Called first by every method that changes a count. It throws logic_error and not StocktakeError,
// because a ledger opened for reading here is a mistake in the calling code, not something the
// user entered.
void Stocktakes::requireWriter() const
{
    if (m_ledger.m_state->reader)
        throw std::logic_error("a count is changed through a ledger opened for writing");
}

Stocktakes::Created Stocktakes::create(const QDateTime& when, const QString& description, const StocktakeFilter& filter)
{
    requireWriter();
    Ledger::State& state = *m_ledger.m_state;
    std::vector<int> picked;
    // The archive is read before the transaction begins, so going through all the cards does not
    // hold the database's write lock.
    CommittedArchive archive(state.folder);
    archive.readFrom(1, [&](int position, const TSchedaArticolo& card) {
        if (filter.matches(card))
            picked.push_back(position);
        return true;
    });
    if (picked.empty())
        throw StocktakeError(StocktakeError::Kind::NoCards,
                             filter.all()
                                 ? QStringLiteral("l'archivio non contiene schede da contare")
                                 : QStringLiteral("nessuna scheda corrisponde al filtro (%1)").arg(filter.text()));

    Created created;
    // Everything from here to commit() stands or falls together: when no card can be added, the
    // exception below also takes back the count's own row.
    SqliteTransaction transaction(*state.db);
    SqliteStatement insert(
        *state.db, "INSERT INTO conteggi (data, descrizione, collocazione, tipologia, marca, fornitore, creato, "
                   "utente, computer) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    insert.bind(1, when.toSecsSinceEpoch()).bind(2, TrimBlanks(description));
    insert.bind(3, TrimBlanks(filter.location)).bind(4, TrimBlanks(filter.type));
    insert.bind(5, TrimBlanks(filter.brand)).bind(6, TrimBlanks(filter.supplier));
    insert.bind(7, state.now().toSecsSinceEpoch()).bind(8, state.user).bind(9, state.computer);
    insert.run();
    // Read before the card rows go in, since later inserts on the same connection can change the
    // last id.
    created.number = static_cast<int>(state.db->lastInsertId());
    // A card already in another open count stays there: the unique index refuses it here.
    SqliteStatement card(*state.db, "INSERT OR IGNORE INTO conteggio_schede (conteggio, posizione) VALUES (?1, ?2)");
    for (const int position : picked) {
        card.bind(1, created.number).bind(2, position).run();
        // An insert that was ignored reports 0 changes and an accepted one 1, so the sum is the
        // number of cards really taken. With 50 picked and 8 in other open counts, cards is 42 and
        // elsewhere 8.
        created.cards += state.db->changes();
    }
    created.elsewhere = static_cast<int>(picked.size()) - created.cards;
    if (created.cards == 0)
        throw StocktakeError(
            StocktakeError::Kind::NoCards,
            QStringLiteral("tutte le %1 schede da contare sono già in un altro conteggio aperto").arg(picked.size()));
    transaction.commit();
    return created;
}

namespace {

// headerAt() reads these columns by number, so a column added or moved here has to be changed
// there as well. count(contato) skips NULL and so counts only the cards that have a figure, a
// counted zero included. The text ends with a blank because callers append their WHERE or ORDER BY
// straight to it.
constexpr const char* kHeaderColumns =
    "SELECT numero, data, descrizione, collocazione, tipologia, marca, fornitore, ripetuti, revisione, creato, "
    "utente, computer, chiuso, chiuso_da, non_contati_a_zero, "
    "(SELECT count(*) FROM conteggio_schede WHERE conteggio = numero), "
    "(SELECT count(contato) FROM conteggio_schede WHERE conteggio = numero) FROM conteggi ";

StocktakeHeader headerAt(const SqliteStatement& row)
{
    StocktakeHeader h;
    h.number = static_cast<int>(row.integer(0));
    h.when = QDateTime::fromSecsSinceEpoch(row.integer(1));
    h.description = row.text(2);
    h.filter = {row.text(3), row.text(4), row.text(5), row.text(6)};
    const auto repeated = row.integer(7);
    // setRepeated() stores the enum's own number, so Add has to stay 1 and Replace 2 for the
    // choice to be read back as it was made. Any other number reads as Unasked.
    h.repeated = repeated == 1 ? RepeatedCount::Add : repeated == 2 ? RepeatedCount::Replace : RepeatedCount::Unasked;
    h.revision = row.integer(8);
    h.created = QDateTime::fromSecsSinceEpoch(row.integer(9));
    h.createdBy = QStringLiteral("%1 (%2)").arg(row.text(10), row.text(11));
    // A closing time that is not NULL is what makes a count closed. The closing fields are read
    // only then; for an open count they keep their defaults.
    h.closed = !row.isNull(12);
    if (h.closed) {
        h.closedAt = QDateTime::fromSecsSinceEpoch(row.integer(12));
        h.closedBy = row.text(13);
        h.uncountedToZero = row.integer(14) != 0;
    }
    h.cards = static_cast<int>(row.integer(15));
    h.counted = static_cast<int>(row.integer(16));
    return h;
}

} // namespace

std::vector<StocktakeHeader> Stocktakes::list() const
{
    Ledger::State& state = *m_ledger.m_state;
    std::vector<StocktakeHeader> headers;
    // A ledger with no database, or one without the count tables, simply has no counts. header()
    // answers the same situation with the Missing error, because there the caller asked for a
    // particular count.
    if (!state.db || !HasStocktakes(*state.db))
        return headers;
    SqliteStatement query(*state.db, JoinSql({kHeaderColumns, "ORDER BY numero DESC"}).c_str());
    while (query.step())
        headers.push_back(headerAt(query));
    return headers;
}

StocktakeHeader Stocktakes::header(int number) const
{
    Ledger::State& state = *m_ledger.m_state;
    if (!state.db || !HasStocktakes(*state.db))
        throwMissing(number);
    SqliteStatement query(*state.db, JoinSql({kHeaderColumns, "WHERE numero = ?1"}).c_str());
    query.bind(1, number);
    if (!query.step())
        throwMissing(number);
    return headerAt(query);
}

std::vector<int> Stocktakes::positions(int number) const
{
    // Called for its check alone: it throws when the count does not exist or there is no database,
    // which is what allows the database to be dereferenced below.
    header(number);
    std::vector<int> positions;
    SqliteStatement query(*m_ledger.m_state->db,
                          "SELECT posizione FROM conteggio_schede WHERE conteggio = ?1 ORDER BY posizione");
    query.bind(1, number);
    while (query.step())
        positions.push_back(static_cast<int>(query.integer(0)));
    return positions;
}

QHash<QString, std::vector<int>> Stocktakes::codes(int number) const
{
    const std::vector<int> covered = positions(number);
    QHash<QString, std::vector<int>> byCode;
    if (covered.empty())
        return byCode;
    CommittedArchive archive(m_ledger.m_state->folder);
    auto next = covered.begin();
    // Two ascending sequences are walked side by side: the covered positions, sorted by the query,
    // and the archive's cards. Reading starts at the first covered card and stops after the last,
    // so "next" is never dereferenced at its end. Cards that share a code are collected under one
    // key in ascending order of position.
    archive.readFrom(covered.front(), [&](int position, const TSchedaArticolo& card) {
        if (position == *next) {
            byCode[codeKey(card.text(Campo::Codice))].push_back(position);
            ++next;
        }
        return next != covered.end();
    });
    return byCode;
}

namespace {

// Inside the caller's transaction: the count open, else StocktakeError.
void requireOpen(SqliteDb& db, int number)
{
    // Has to run inside the write transaction that makes the change; checked earlier, the count
    // could be closed by another copy between the check and the write.
    SqliteStatement query(db, "SELECT chiuso FROM conteggi WHERE numero = ?1");
    query.bind(1, number);
    if (!query.step())
        throwMissing(number);
    if (!query.isNull(0))
        throwClosed(number);
}

[[noreturn]] void throwTooLarge()
{
    throw StocktakeError(StocktakeError::Kind::BadQuantity,
                         QStringLiteral("la quantità contata supera %1").arg(kMaxCountedQuantity));
}

// Inside the caller's transaction: the card's count with the entry; returns it.
std::int64_t enter(SqliteDb& db, int number, const StocktakeEntry& entry, bool add)
{
    // Checked before the addition: with the stored figure and the entry both within the limit,
    // their sum stays within twice that limit.
    if (entry.quantity > kMaxCountedQuantity || entry.quantity < -kMaxCountedQuantity)
        throwTooLarge();
    SqliteStatement query(db, "SELECT contato FROM conteggio_schede WHERE conteggio = ?1 AND posizione = ?2");
    query.bind(1, number).bind(2, entry.position);
    if (!query.step())
        throw StocktakeError(
            StocktakeError::Kind::NotInCount,
            QStringLiteral("la scheda %1 non fa parte del conteggio %2").arg(entry.position).arg(number));
    // A card not counted yet starts from 0 when adding. With 12 stored, an entry of -3 gives 9,
    // while -15 would give -3 and is refused. Without add, the entry replaces the figure and must
    // not be negative itself.
    const std::int64_t before = query.isNull(0) ? 0 : query.integer(0);
    const std::int64_t now = add ? before + entry.quantity : entry.quantity;
    if (now < 0)
        throw StocktakeError(StocktakeError::Kind::BadQuantity,
                             add ? QStringLiteral("la scheda %1 risulterebbe contata %2 volte: un conteggio non "
                                                  "scende sotto zero")
                                       .arg(entry.position)
                                       .arg(now)
                                 : QStringLiteral("la quantità contata non può essere negativa"));
    // The entry alone was within the limit, but added to the earlier figure it may exceed it, so
    // the result is checked too.
    if (now > kMaxCountedQuantity)
        throwTooLarge();
    SqliteStatement update(db, "UPDATE conteggio_schede SET contato = ?3 WHERE conteggio = ?1 AND posizione = ?2");
    update.bind(1, number).bind(2, entry.position).bind(3, now).run();
    return now;
}

// storeClosing() compares this number with the one the review started from, so any change to a
// counted figure has to call this in the same transaction.
void bumpRevision(SqliteDb& db, int number)
{
    SqliteStatement update(db, "UPDATE conteggi SET revisione = revisione + 1 WHERE numero = ?1");
    update.bind(1, number).run();
}

} // namespace

std::int64_t Stocktakes::record(int number, int position, std::int64_t quantity, bool add)
{
    requireWriter();
    SqliteDb& db = *m_ledger.m_state->db;
    // The figure is read and written in one write transaction: entries of several copies add up.
    SqliteTransaction transaction(db);
    requireOpen(db, number);
    const std::int64_t now = enter(db, number, {position, quantity}, add);
    bumpRevision(db, number);
    transaction.commit();
    return now;
}

void Stocktakes::recordAll(int number, const std::vector<StocktakeEntry>& entries, bool add)
{
    requireWriter();
    SqliteDb& db = *m_ledger.m_state->db;
    SqliteTransaction transaction(db);
    requireOpen(db, number);
    // An exception from any entry leaves the transaction uncommitted, and its destructor rolls
    // back the entries before it: the list is recorded whole or not at all. A position listed
    // twice adds up with add; without it, the later entry wins.
    for (const StocktakeEntry& entry : entries)
        enter(db, number, entry, add);
    bumpRevision(db, number);
    transaction.commit();
}

void Stocktakes::setRepeated(int number, RepeatedCount repeated)
{
    requireWriter();
    SqliteDb& db = *m_ledger.m_state->db;
    SqliteTransaction transaction(db);
    // The revision is not raised here: the choice plays no part in working out the differences, so
    // it need not stop a closing under way.
    requireOpen(db, number);
    SqliteStatement update(db, "UPDATE conteggi SET ripetuti = ?2 WHERE numero = ?1");
    update.bind(1, number).bind(2, static_cast<int>(repeated)).run();
    transaction.commit();
}

std::optional<std::int64_t> Stocktakes::counted(int number, int position) const
{
    header(number);
    SqliteStatement query(*m_ledger.m_state->db,
                          "SELECT contato FROM conteggio_schede WHERE conteggio = ?1 AND posizione = ?2");
    query.bind(1, number).bind(2, position);
    // nullopt covers both a card outside the count and one with no figure yet; a card counted as
    // zero returns 0. A count that does not exist has already thrown in header().
    if (!query.step() || query.isNull(0))
        return std::nullopt;
    return query.integer(0);
}

StocktakeReview Stocktakes::compute(const StocktakeHeader& header, bool uncountedToZero, int cardCount,
                                    const CardReader& read) const
{
    StocktakeReview review;
    review.header = header;
    review.uncountedToZero = uncountedToZero;
    // The count's cards and figures, by position.
    const auto positionsEnd = static_cast<std::size_t>(std::max(cardCount, 0)) + 1;
    // Positions start at 1 and index these vectors directly, hence the extra slot. Two vectors are
    // needed because a card can belong to the count and still have no figure.
    std::vector<char> covered(positionsEnd, 0);
    std::vector<std::optional<std::int64_t>> counted(positionsEnd);
    {
        SqliteStatement query(*m_ledger.m_state->db,
                              "SELECT posizione, contato FROM conteggio_schede WHERE conteggio = ?1");
        query.bind(1, header.number);
        while (query.step()) {
            const auto position = query.integer(0);
            // A card the archive no longer holds (cut back meanwhile) has nothing to count.
            if (position < 1 || position > cardCount)
                continue;
            const auto p = static_cast<std::size_t>(position);
            covered[p] = 1;
            if (!query.isNull(1))
                counted[p] = query.integer(1);
        }
    }
    // The ledger is summed on threads of its own while the cards are read here (neither uses
    // the other's connection or files).
    std::future<MovementsAtDate> summing =
        std::async(std::launch::async, [&] { return m_ledger.movementsAt(header.when, cardCount); });
    // Each line's card as read: its stock and cost now, from which the figures at the moment follow.
    struct Current
    {
        std::int64_t stock;
        std::optional<double> cost;
    };
    // Runs parallel to review.lines: entry i of both is the same card, since they are filled
    // together in the callback. The lines must therefore not be sorted before the loop that joins
    // them with the ledger's sums.
    std::vector<Current> current;
    current.reserve(static_cast<std::size_t>(std::max(header.cards, 0)));
    review.lines.reserve(static_cast<std::size_t>(std::max(header.cards, 0)));
    read([&](int position, const TSchedaArticolo& card) {
        const auto p = static_cast<std::size_t>(position);
        // A card beyond cardCount has no slot here and the ledger's sums were not asked to cover
        // it, so reading ends.
        if (p >= positionsEnd)
            return false;
        if (!covered[p])
            return true;
        StocktakeLine line;
        line.position = position;
        describe(line, card);
        line.counted = counted[p];
        // A stock text that WholeStock gives no number for is taken as 0.
        current.push_back({WholeStock(card.text(Campo::Giacenza)).value_or(0), TextToNumber(card.text(Campo::Costo))});
        review.lines.push_back(std::move(line));
        return true;
    });
    // Waits for the summing thread and rethrows any exception from it. If reading the cards throws
    // first, the future's destructor still waits for the thread, so the references it holds to
    // header and cardCount do not dangle.
    const MovementsAtDate sums = summing.get();
    for (std::size_t i = 0; i < review.lines.size(); ++i) {
        StocktakeLine& line = review.lines[i];
        // The card only tells its stock and cost as they are now; the sums lead from these back to
        // the figures at the count's moment.
        const CardAtDate at = sums.of(line.position, current[i].stock, current[i].cost);
        line.expected = at.stock;
        line.unitCost = at.unitCost;
        line.averaged = at.averaged;
        settle(line, uncountedToZero, review);
    }
    sortLines(review.lines);
    roundTotals(review);
    return review;
}

StocktakeReview Stocktakes::stored(const StocktakeHeader& header) const
{
    StocktakeReview review;
    review.header = header;
    review.uncountedToZero = header.uncountedToZero;
    // Only rows with an expected stock are read. Cards the archive no longer held at closing never
    // got one, so they stay out here as they did from the review that was confirmed. The texts and
    // costs come from the count's own rows, so later changes to the cards do not alter the record.
    // Differences and totals are not selected: settle() derives them again.
    SqliteStatement query(*m_ledger.m_state->db,
                          "SELECT posizione, contato, atteso, costo_unitario, costo_medio, codice, descrizione, um, "
                          "collocazione FROM conteggio_schede WHERE conteggio = ?1 AND atteso IS NOT NULL");
    query.bind(1, header.number);
    while (query.step()) {
        StocktakeLine line;
        line.position = static_cast<int>(query.integer(0));
        if (!query.isNull(1))
            line.counted = query.integer(1);
        line.expected = query.integer(2);
        line.unitCost = query.real(3);
        line.averaged = query.integer(4) != 0;
        line.code = query.text(5);
        line.description = query.text(6);
        line.unit = query.text(7);
        line.location = query.text(8);
        settle(line, header.uncountedToZero, review);
        review.lines.push_back(std::move(line));
    }
    sortLines(review.lines);
    roundTotals(review);
    return review;
}

StocktakeReview Stocktakes::review(int number, bool uncountedToZero) const
{
    const StocktakeHeader head = header(number);
    // A closed count ignores the uncountedToZero passed in and uses the choice stored when it was
    // closed.
    if (head.closed)
        return stored(head);
    CommittedArchive archive(m_ledger.m_state->folder);
    // No lock is taken by this method, so the result is a preview: close() computes everything
    // again before writing and does not rely on an earlier review.
    return compute(head, uncountedToZero, archive.count(),
                   [&](const std::function<bool(int, const TSchedaArticolo&)>& visit) { archive.readFrom(1, visit); });
}

namespace {

// In the closing commit: what the record of the count prints, stored with it, and the count closed
// unless a figure came in since the differences were worked out.
void storeClosing(SqliteDb& db, const StocktakeReview& review, const QDateTime& closedAt, const QString& closedBy)
{
    SqliteStatement line(db, "UPDATE conteggio_schede SET aperto = 0, atteso = ?3, costo_unitario = ?4, "
                             "costo_medio = ?5, codice = ?6, descrizione = ?7, um = ?8, collocazione = ?9 "
                             "WHERE conteggio = ?1 AND posizione = ?2");
    const int number = review.header.number;
    for (const StocktakeLine& l : review.lines) {
        // run() clears the bindings after each line, so every parameter, the count's number
        // included, is bound again each time round.
        line.bind(1, number).bind(2, l.position).bind(3, l.expected).bind(4, l.unitCost).bind(5, l.averaged ? 1 : 0);
        line.bind(6, l.code).bind(7, l.description).bind(8, l.unit).bind(9, l.location).run();
    }
    // Cards the archive no longer holds leave the open count too.
    SqliteStatement rest(db, "UPDATE conteggio_schede SET aperto = 0 WHERE conteggio = ?1 AND aperto = 1");
    rest.bind(1, number).run();
    SqliteStatement close(db, "UPDATE conteggi SET chiuso = ?2, chiuso_da = ?3, non_contati_a_zero = ?4 "
                              "WHERE numero = ?1 AND chiuso IS NULL AND revisione = ?5");
    close.bind(1, number).bind(2, closedAt.toSecsSinceEpoch()).bind(3, closedBy);
    // If the differences were computed at revision 7 and an entry has since made it 8, the WHERE
    // matches no row.
    close.bind(4, review.uncountedToZero ? 1 : 0).bind(5, review.header.revision).run();
    // Must follow the closing update directly, as changes() reports only the last statement. Zero
    // rows means that a figure came in or the count is no longer open, and the exception goes back
    // through movements.confirm().
    if (db.changes() != 1)
        throw StocktakeError(StocktakeError::Kind::Changed,
                             QStringLiteral("durante la conferma del conteggio %1 sono state registrate altre "
                                            "quantità: nulla è stato cambiato, ripetere la conferma")
                                 .arg(number));
}

} // namespace

StocktakeReview Stocktakes::close(int number, bool uncountedToZero)
{
    requireWriter();
    Ledger::State& state = *m_ledger.m_state;
    // The adjustments are dated at the count's moment: the batch stamps its movements with the
    // ledger's clock, which tells that moment for as long as the batch writes.
    const std::function<QDateTime()> clock = state.now;
    // Taken before the clock is replaced; read afterwards, it would give the count's moment
    // instead of the time of closing.
    const QDateTime closedAt = clock();
    // Puts the real clock back on every way out, exceptions included. It is declared before the
    // batch and so destroyed after it: the batch sees the count's moment to its very end.
    struct RestoreClock
    {
        Ledger::State& state;
        std::function<QDateTime()> clock;
        ~RestoreClock() { state.now = clock; }
    } restore{state, clock};

    if (header(number).closed) // said before any lock is waited for
        throwClosed(number);
    LedgerBatch movements = m_ledger.beginBatch();
    // Under the ledger's lock: no other copy closes it or changes a card's stock meanwhile.
    const StocktakeHeader head = header(number);
    // Checked a second time because another copy may have closed the count while this one waited
    // to begin the batch.
    if (head.closed)
        throwClosed(number);
    state.now = [when = head.when] { return when; };

    Archivio archive = ApriArchivio(state.folder);
    StocktakeReview review;
    {
        // The inner block ends the archive batch before ChiudiArchivio closes the archive it works
        // on.
        ArchiveBatch cards(archive);
        // The cards are read through the same batch that writes them later.
        review =
            compute(head, uncountedToZero, cards.countBefore(),
                    [&](const std::function<bool(int, const TSchedaArticolo&)>& visit) { cards.readFrom(1, visit); });
        std::vector<int> differing;
        for (const StocktakeLine& line : review.lines) {
            if (line.difference != 0)
                differing.push_back(line.position);
        }
        // Written in the archive's order: the batch reads and writes each card once.
        std::sort(differing.begin(), differing.end());
        // The lines are in printing order, by location, so the differences are looked up by
        // position instead.
        std::unordered_map<int, std::int64_t> differenceAt;
        for (const StocktakeLine& line : review.lines)
            differenceAt[line.position] = line.difference;

        const QString note = head.note();
        const QString closedBy = QStringLiteral("%1 (%2)").arg(state.user, state.computer);
        // The callback holds references and runs only at confirm(), so review, closedAt and
        // closedBy must stay alive and unchanged until then.
        movements.alsoOnConfirm([&](SqliteDb& db) { storeClosing(db, review, closedAt, closedBy); });
        std::vector<CardSave> saves;
        // With 20,000 differing cards the chunks are 8192, 8192 and 3616. Without any differences
        // nothing is written here, but confirm() below still closes the count.
        for (std::size_t from = 0; from < differing.size(); from += kSavesPerChunk) {
            saves.clear();
            const std::size_t to = std::min(differing.size(), from + kSavesPerChunk);
            for (std::size_t i = from; i < to; ++i) {
                const int position = differing[i];
                const TSchedaArticolo card = cards.read(position);
                // The difference is added to the present stock instead of storing the counted
                // figure, so movements after the count's moment are kept. Expected 10, counted 9,
                // then 4 taken out: the card now says 6, the difference is -1 and the new stock is
                // 5, not 9.
                const std::int64_t stock = StoredStock(card) + differenceAt[position];
                // The card with its new stock and the value that follows from it; a stock that
                // does not fit the card's field is refused, never cut.
                CardEdit edit{position, card, card, stock, {}, ReasonInventoryAdjustment, note};
                edit.card.setText(Campo::Giacenza, QString::number(stock));
                const CardMerge merge = MergeCard(edit, card);
                saves.push_back({merge.card, position, {{}, ReasonInventoryAdjustment, note}});
            }
            movements.write(saves, cards);
        }
        // storeClosing() runs within this call, so it comes after the last chunk has been written.
        movements.confirm(cards);
    }
    ChiudiArchivio(archive);
    // The review still carries the header read while the count was open; reading it again brings
    // in the closing time, the user and the stored choice.
    review.header = header(number);
    return review;
}
