#include "transfer/csvimport.h"

#include "archive/archivio.h"
#include "archive/importi.h"
#include "archive/stockchange.h"
#include "checks/fiscalcode.h"
#include "checks/vatnumber.h"
#include "platform/counttext.h"
#include "platform/numbers.h"
#include "platform/textrules.h"
#include "transfer/csvcolumns.h"

#include <QFileInfo>
#include <QStringBuilder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString Text(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A cell as it is shown in a message: at most 40 characters.
QString Quoted(std::string_view bytes)
{
    QString text = Text(bytes);
    if (text.size() > 40) {
        text.truncate(39);
        text += QChar(0x2026);
    }
    return QLatin1Char('"') % text % QLatin1Char('"');
}

// A problem that names numbers, or nothing.
ImportProblem Says(ImportProblemKind kind, qint64 number = 0, int limit = 0)
{
    ImportProblem problem;
    problem.kind = kind;
    problem.number = number;
    problem.limit = limit;
    return problem;
}

// A problem that quotes a text and may say what became of it. Only the start of the text is
// kept: enough bytes for the quote's 40 characters and the mark that the text goes on (a
// character is at most four bytes), so a long cell costs the preview no more than a short one.
ImportProblem Quotes(ImportProblemKind kind, std::string_view value, std::string other = {}, int limit = 0)
{
    ImportProblem problem = Says(kind, 0, limit);
    problem.value = std::string(value.substr(0, 256));
    problem.other = std::move(other);
    return problem;
}

// The problem placed in its row and field.
ImportProblem At(int row, std::optional<Campo> field, bool dropsRow, ImportProblem problem)
{
    problem.row = row;
    problem.field = field;
    problem.dropsRow = dropsRow;
    return problem;
}

std::size_t Characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool IsWholeNumberText(std::string_view text)
{
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// The cents of an amount already in the register's form: no sign, digits without a leading
// zero (or a lone 0), a comma, two digits, at most 13 digits before the comma. For such a text
// NormalizzaImporto gives the text itself back, so the conversions can be skipped.
std::optional<std::int64_t> CanonicalCents(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma > 13 || text.size() != comma + 3)
        return std::nullopt;
    if (text[0] == '0' && comma > 1)
        return std::nullopt;
    std::int64_t cents = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == comma)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        cents = cents * 10 + (text[i] - '0');
    }
    return cents;
}

// The amount text of a number of cents: "1234,50".
std::string CentsText(std::int64_t cents)
{
    const bool negative = cents < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    char digits[24];
    char* at = std::end(digits);
    *--at = static_cast<char>('0' + magnitude % 10);
    *--at = static_cast<char>('0' + magnitude / 10 % 10);
    *--at = ',';
    magnitude /= 100;
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--at = '-';
    return std::string(at, static_cast<std::size_t>(std::end(digits) - at));
}

// Cost x stock as "Calcola valore" writes it, computed on whole cents where that gives the
// same text: a positive cost in the register's form, a whole stock, a value of at most 15
// digits (a double then holds it exactly enough that the register's rounding changes nothing).
std::optional<std::string> QuickValue(std::string_view cost, std::string_view stock)
{
    const auto cents = CanonicalCents(cost);
    if (!cents || *cents == 0 || !IsWholeNumberText(stock) || stock.size() > 11)
        return std::nullopt;
    std::int64_t quantity = 0;
    for (const char c : stock.substr(stock[0] == '-' ? 1 : 0))
        quantity = quantity * 10 + (c - '0');
    if (stock[0] == '-')
        quantity = -quantity;
    constexpr std::int64_t kLimit = 1'000'000'000'000'000; // 10^15 cents
    if (quantity != 0 && *cents > kLimit / (quantity < 0 ? -quantity : quantity))
        return std::nullopt;
    return CentsText(*cents * quantity);
}

// An amount as a spreadsheet may show it, "€ 1.234,50": the euro sign and the thousands
// full stops go, but only where they cannot mean anything else (a full stop needs a decimal
// comma after it and groups of three digits).
std::optional<QString> SpreadsheetAmount(QString text)
{
    text.remove(QChar(0x20AC));
    text = text.trimmed();
    if (!text.contains(u'.'))
        return text;
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QStringList groups = text.left(comma).split(u'.');
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3)
            return std::nullopt;
    }
    if (groups.first().isEmpty() || groups.first().size() > 4) // a sign and three digits at most
        return std::nullopt;
    return groups.join(QString()) + text.mid(comma);
}

} // namespace

QString ImportProblem::text() const
{
    const QString quoted = Quoted(value);
    const QString after = Text(other);
    switch (kind) {
    case ImportProblemKind::TextCut:
        return QStringLiteral("testo di %1 caratteri, troppo lungo per il campo: tenuti i primi %2")
            .arg(number)
            .arg(limit);
    case ImportProblemKind::NumberTooLong:
        return QStringLiteral("%1 è troppo lungo per il campo (%2 cifre al massimo): riga non importata")
            .arg(quoted)
            .arg(limit);
    case ImportProblemKind::NotWholeNumber:
        return quoted + QStringLiteral(" non è un numero intero: riga non importata");
    case ImportProblemKind::NumberWrittenAs:
        return quoted + QStringLiteral(" scritto come ") + after;
    case ImportProblemKind::NotAnAmount:
        return quoted + QStringLiteral(" non è un importo: riga non importata");
    case ImportProblemKind::AmountReadAs:
        return quoted + QStringLiteral(" letto come ") + after;
    case ImportProblemKind::AmountTooLarge:
        return QStringLiteral("%1 è troppo grande per il campo: riga non importata").arg(quoted);
    case ImportProblemKind::AmountCut:
        return QStringLiteral("%1 scritto come %2 (il campo contiene %3 caratteri)").arg(quoted, after).arg(limit);
    case ImportProblemKind::EmptyCode:
        return QStringLiteral("codice articolo vuoto: riga non importata");
    case ImportProblemKind::EmptyRequired:
        return QStringLiteral("campo vuoto: il registro lo chiede per salvare la scheda");
    case ImportProblemKind::InvalidFiscalCode:
        return QStringLiteral("codice fiscale ") + quoted + QStringLiteral(" non valido: conservato come scritto");
    case ImportProblemKind::InvalidVatNumber:
        return QStringLiteral("partita IVA ") + quoted + QStringLiteral(" non valida: conservata come scritta");
    case ImportProblemKind::ValueNotComputed:
        return QStringLiteral("costo o giacenza della scheda non leggibili: valore non ricalcolato");
    case ImportProblemKind::ValueReplaced:
        return quoted + QStringLiteral(" sostituito da ") + after + QStringLiteral(", costo per giacenza");
    case ImportProblemKind::CodeOnSeveralCards:
        return QStringLiteral("il codice %1 è su più schede: riga saltata").arg(quoted);
    case ImportProblemKind::StockNotWhole:
        return QStringLiteral("la giacenza della scheda %1 non è un numero intero: riga saltata").arg(number);
    case ImportProblemKind::ExtraCells:
        return CountText(static_cast<int>(number), "cella oltre le colonne dei titoli: ignorata",
                         "celle oltre le colonne dei titoli: ignorate");
    case ImportProblemKind::SameCodeAs:
        return QStringLiteral("stesso codice della riga ") + QString::number(number);
    case ImportProblemKind::CodeInArchive:
        return number
                   ? QStringLiteral("il codice è già in archivio (scheda %1): si aggiunge un'altra scheda").arg(number)
                   : QStringLiteral("il codice è già su più schede dell'archivio: si aggiunge un'altra scheda");
    }
    return {};
}

QString FieldName(Campo field)
{
    return CsvColumnTitle(field);
}

QString DescribeFormat(const CsvFormat& format)
{
    QString encoding = format.utf16 ? (format.bigEndian ? QStringLiteral("UTF-16 BE") : QStringLiteral("UTF-16 LE"))
                       : format.windows1252 ? QStringLiteral("Windows-1252")
                       : format.bom         ? QStringLiteral("UTF-8 con BOM")
                                            : QStringLiteral("UTF-8");
    QString separator = format.separator == '\t' ? QStringLiteral("tabulazione")
                                                 : QStringLiteral("\"%1\"").arg(QLatin1Char(format.separator));
    return QStringLiteral("%1, separatore %2").arg(encoding, separator);
}

namespace {

bool FiscalCodeFieldIsValid(std::string_view text)
{
    const bool numeric = text.find_first_not_of("0123456789") == std::string_view::npos;
    return numeric ? IsValidVatNumber(text) : IsValidFiscalCode(text);
}

} // namespace

ImportRows::ImportRows(const std::vector<ImportColumn>& columns)
    : m_fiscalCheck(&FiscalCodeFieldIsValid), m_vatCheck(&IsValidVatNumber)
{
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ImportColumn& column = columns[c];
        m_fields.push_back(column.duplicate ? std::nullopt : column.field);
        if (!column.duplicate && column.field == Campo::Codice)
            m_codeColumn = static_cast<int>(c);
    }
    for (const Campo required : {Campo::Tipologia, Campo::Marca, Campo::Descrizione}) {
        if (std::find(m_fields.begin(), m_fields.end(), required) != m_fields.end())
            m_required.push_back(required);
        else
            m_unmapped.push_back(required);
    }
}

bool ImportRows::RepeatedCheck::valid(std::string_view text)
{
    if (!m_checked || text != m_text) {
        m_text.assign(text);
        m_valid = m_check(text);
        m_checked = true;
    }
    return m_valid;
}

TSchedaArticolo ImportRows::EmptyCard()
{
    static const TSchedaArticolo empty = [] {
        TSchedaArticolo card;
        card.setBytes(Campo::Giacenza, "0");
        card.setBytes(Campo::Avviso, "0");
        card.setBytes(Campo::Costo, "0,00");
        card.setBytes(Campo::Valore, "0,00");
        return card;
    }();
    return empty;
}

namespace {

// The rows whose code an earlier row of the file has too. Each row's code is kept by hash, not
// by text, in file order: a large file costs little memory and the table is written straight
// through. Once the file is read, a sort by hash brings equal codes together; a table looked up
// at random on every row cost far more on a large file, one cache miss a row.
class RepeatedCodes
{
public:
    // The code of a row, and the place in the problem list where the row's problem would go.
    void add(std::size_t hash, int row, std::size_t at) { m_seen.push_back({hash, row, at}); }

    // Puts "stesso codice della riga N" where it belongs for every row whose code an earlier
    // row has. The list keeps its first `listed` problems; those pushed past them, and the
    // repeats that would come after them, go to unlisted(problem) instead.
    template <class Unlisted>
    void report(std::vector<ImportProblem>& problems, std::size_t listed, Unlisted&& unlisted)
    {
        if (m_seen.size() < 2)
            return;
        SortByHash();
        struct Repeat
        {
            std::size_t at;
            int row;
            int first;
        };
        const auto sameCode = [](int row, int first) {
            return At(row, Campo::Codice, false, Says(ImportProblemKind::SameCodeAs, first));
        };
        std::vector<Repeat> repeated;
        for (std::size_t i = 1, first = 0; i < m_seen.size(); ++i) {
            if (m_seen[i].hash != m_seen[first].hash)
                first = i;
            else if (m_seen[i].at < listed)
                repeated.push_back({m_seen[i].at, m_seen[i].row, m_seen[first].row});
            else
                unlisted(sameCode(m_seen[i].row, m_seen[first].row));
        }
        m_seen = {};
        if (repeated.empty())
            return;
        std::sort(repeated.begin(), repeated.end(),
                  [](const Repeat& a, const Repeat& b) { return a.at != b.at ? a.at < b.at : a.row < b.row; });
        std::vector<ImportProblem> merged;
        merged.reserve(std::min(problems.size() + repeated.size(), listed));
        const auto put = [&](ImportProblem&& problem) {
            if (merged.size() < listed)
                merged.push_back(std::move(problem));
            else
                unlisted(problem);
        };
        std::size_t next = 0;
        for (const Repeat& r : repeated) {
            for (; next < r.at; ++next)
                put(std::move(problems[next]));
            put(sameCode(r.row, r.first));
        }
        for (; next < problems.size(); ++next)
            put(std::move(problems[next]));
        problems.swap(merged);
    }

private:
    struct Seen
    {
        std::size_t hash = 0;
        int row = 0;
        std::size_t at = 0;
    };

    // Sorts by hash, keeping file order among equal hashes. One pass spreads the codes by the
    // top bits of their hash over about as many buckets as there are codes; each bucket then
    // holds a few codes, put in order where they are.
    void SortByHash()
    {
        int bits = 8;
        while (bits < 22 && (std::size_t{1} << bits) < m_seen.size())
            ++bits;
        const int shift = 64 - bits;
        std::vector<std::uint32_t> start((std::size_t{1} << bits) + 1, 0);
        for (const Seen& s : m_seen)
            ++start[(s.hash >> shift) + 1];
        for (std::size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        std::vector<Seen> sorted(m_seen.size());
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (const Seen& s : m_seen)
            sorted[next[s.hash >> shift]++] = s;
        const auto byHash = [](const Seen& a, const Seen& b) { return a.hash < b.hash; };
        for (std::size_t b = 0; b + 1 < start.size(); ++b) {
            const auto from = sorted.begin() + start[b];
            const auto to = sorted.begin() + start[b + 1];
            if (to - from < 2)
                continue;
            if (to - from > 16) {
                std::stable_sort(from, to, byHash);
                continue;
            }
            for (auto i = from + 1; i < to; ++i) {
                const Seen s = *i;
                auto j = i;
                for (; j > from && byHash(s, *(j - 1)); --j)
                    *j = *(j - 1);
                *j = s;
            }
        }
        m_seen.swap(sorted);
    }

    std::vector<Seen> m_seen;
};

// Where each field lies in the card, read on every cell of a row: a table of our own.
struct FieldPlace
{
    std::size_t offset = 0; // of the length byte
    std::size_t capacity = 0;
};
const std::array<FieldPlace, NumeroCampi> kPlaces = [] {
    std::array<FieldPlace, NumeroCampi> places{};
    for (std::size_t f = 0; f < places.size(); ++f)
        places[f] = {static_cast<std::size_t>(CampiScheda()[f].offset),
                     static_cast<std::size_t>(CampiScheda()[f].capacita)};
    return places;
}();

std::size_t Capacity(Campo field)
{
    return kPlaces[static_cast<std::size_t>(field)].capacity;
}

// TSchedaArticolo::setBytes for a text known to fit its field, so with nothing to cut:
// the length, the bytes, zeros after them. It stores nearly every cell of a file, so it and the
// few steps around it are inlined into the row's loop (7% fewer instructions a row).
[[gnu::always_inline]] inline void StoreFitting(TSchedaArticolo& card, Campo field, std::string_view text)
{
    const FieldPlace& place = kPlaces[static_cast<std::size_t>(field)];
    unsigned char* at = card.data().data() + place.offset;
    at[0] = static_cast<unsigned char>(text.size());
    std::memcpy(at + 1, text.data(), text.size());
    std::memset(at + 1 + text.size(), 0, place.capacity - text.size());
}

// A cell's text as it is stored: blanks trimmed at both ends as the register does, except in
// a cell that fills its field exactly, which may end in a blank where an earlier cut fell.
[[gnu::always_inline]] inline std::string_view Stored(const CsvField& cell, Campo field)
{
    const std::string_view text(cell.text);
    if (cell.complete() && text.size() == Capacity(field))
        return text;
    if (!text.empty() && static_cast<unsigned char>(text.front()) > 0x20 &&
        static_cast<unsigned char>(text.back()) > 0x20)
        return text;
    return TrimBlanks(text);
}

// The rules of one row; collects its problems.
class RowRules
{
public:
    RowRules(int row, std::vector<ImportProblem>* problems) : m_row(row), m_problems(problems) {}

    // The problems are made only when they are wanted: the import itself runs the rules again
    // after the preview and needs none of them.
    template <class Make>
    void warn(std::optional<Campo> field, Make&& make)
    {
        if (m_problems)
            add(field, false, make());
    }
    template <class Make>
    bool drop(std::optional<Campo> field, Make&& make)
    {
        if (m_problems)
            add(field, true, make());
        m_dropped = true;
        return false;
    }
    bool dropped() const { return m_dropped; }

    // Stores a text, cut at the last whole character that fits. Inlined, as StoreFitting.
    [[gnu::always_inline]] void text(TSchedaArticolo& card, Campo field, const CsvField& cell)
    {
        const std::string_view value = Stored(cell, field);
        if (cell.complete() && value.size() <= Capacity(field)) {
            StoreFitting(card, field, value);
            return;
        }
        card.setBytes(field, value);
        const std::string_view kept = card.bytes(field);
        if (kept.size() < value.size() || !cell.complete()) {
            const std::size_t total = cell.complete() ? Characters(value) : cell.characters;
            warn(field, [&] {
                return Says(ImportProblemKind::TextCut, static_cast<qint64>(total), static_cast<int>(Characters(kept)));
            });
        }
    }

    // A whole number, possibly negative, as the stock dialogs write it.
    bool quantity(TSchedaArticolo& card, Campo field, const CsvField& cell)
    {
        const std::string_view value = TrimBlanks(std::string_view(cell.text));
        const std::size_t capacity = static_cast<std::size_t>(InfoCampo(field).capacita);
        if (value.empty()) {
            card.setBytes(field, "0");
            return true;
        }
        if (cell.complete() && IsWholeNumberText(value)) {
            if (value.size() > capacity)
                return drop(field, [&] {
                    return Quotes(ImportProblemKind::NumberTooLong, value, {}, static_cast<int>(capacity));
                });
            StoreFitting(card, field, value);
            return true;
        }
        const auto number = cell.complete() ? TextToNumber(Text(value)) : std::nullopt;
        if (!number || std::floor(*number) != *number || std::fabs(*number) >= 1e9)
            return drop(field, [&] { return Quotes(ImportProblemKind::NotWholeNumber, value); });
        const QByteArray whole = QByteArray::number(static_cast<long long>(*number));
        card.setBytes(field, View(whole));
        warn(field, [&] { return Quotes(ImportProblemKind::NumberWrittenAs, value, std::string(View(whole))); });
        return true;
    }

    // An amount normalised as the register's box does when it is left.
    bool amount(TSchedaArticolo& card, Campo field, const CsvField& cell)
    {
        const std::string_view value = TrimBlanks(std::string_view(cell.text));
        if (value.empty()) {
            card.setBytes(field, "0,00");
            return true;
        }
        if (cell.complete() && CanonicalCents(value)) {
            card.setBytes(field, value);
            return true;
        }
        const QString typed = Text(value);
        std::optional<QString> readable;
        if (cell.complete() && TextToNumber(typed))
            readable = typed;
        else if (cell.complete())
            readable = SpreadsheetAmount(typed);
        if (!readable || !TextToNumber(*readable))
            return drop(field, [&] { return Quotes(ImportProblemKind::NotAnAmount, value); });
        if (*readable != typed)
            warn(field, [&] { return Quotes(ImportProblemKind::AmountReadAs, value, readable->toStdString()); });
        return store(card, field, NormalizzaImporto(*readable), value);
    }

    // Stores an amount; one longer than its field is cut as the register cuts it, provided
    // the cut text still reads as the same number.
    bool store(TSchedaArticolo& card, Campo field, const QString& amount, std::string_view typed)
    {
        const QByteArray bytes = amount.toUtf8();
        const qsizetype capacity = InfoCampo(field).capacita;
        if (bytes.size() > capacity) {
            const QString cut = QString::fromUtf8(bytes.left(capacity));
            if (TextToNumber(cut) != TextToNumber(amount))
                return drop(field, [&] { return Quotes(ImportProblemKind::AmountTooLarge, typed); });
            warn(field, [&] {
                return Quotes(ImportProblemKind::AmountCut, View(bytes), cut.toStdString(), static_cast<int>(capacity));
            });
        }
        card.setBytes(field, View(bytes.left(capacity)));
        return true;
    }

private:
    void add(std::optional<Campo> field, bool dropsRow, ImportProblem problem)
    {
        m_problems->push_back(At(m_row, field, dropsRow, std::move(problem)));
    }

    int m_row;
    std::vector<ImportProblem>* m_problems;
    bool m_dropped = false;
};

} // namespace

std::string ImportRows::code(const CsvRecord& record) const
{
    if (m_codeColumn < 0 || m_codeColumn >= record.count)
        return {};
    const CsvField& cell = record.cells[static_cast<std::size_t>(m_codeColumn)];
    return std::string(
        CutUtf8(Stored(cell, Campo::Codice), static_cast<std::size_t>(InfoCampo(Campo::Codice).capacita)));
}

bool ImportRows::convert(const CsvRecord& record, TSchedaArticolo& card, std::vector<ImportProblem>* problems)
{
    RowRules rules(record.row, problems);
    static const CsvField kEmpty;
    const int columns = static_cast<int>(m_fields.size());
    std::optional<std::string_view> givenValue;
    for (int c = 0; c < columns; ++c) {
        const std::optional<Campo> field = m_fields[static_cast<std::size_t>(c)];
        if (!field)
            continue;
        const CsvField& cell = c < record.count ? record.cells[static_cast<std::size_t>(c)] : kEmpty;
        switch (*field) {
        case Campo::Giacenza:
        case Campo::Avviso:
            rules.quantity(card, *field, cell);
            break;
        case Campo::Costo:
            rules.amount(card, *field, cell);
            break;
        case Campo::Valore:
            givenValue = TrimBlanks(std::string_view(cell.text));
            break;
        case Campo::CodFisc: {
            // Upper case changes no length and no character boundary: the stored text is
            // turned, not the cell.
            rules.text(card, *field, cell);
            std::array<char, 256> upper; // only the kept bytes are written and read
            const std::string_view kept = card.bytes(*field);
            std::transform(kept.begin(), kept.end(), upper.begin(),
                           [](char b) { return b >= 'a' && b <= 'z' ? static_cast<char>(b - ('a' - 'A')) : b; });
            card.setBytes(*field, std::string_view(upper.data(), kept.size()));
            break;
        }
        default:
            rules.text(card, *field, cell);
            break;
        }
    }

    const std::string_view code = card.bytes(Campo::Codice);
    if (code.empty())
        rules.drop(Campo::Codice, [] { return Says(ImportProblemKind::EmptyCode); });

    for (const Campo required : m_required) {
        if (card.bytes(required).empty())
            rules.warn(required, [] { return Says(ImportProblemKind::EmptyRequired); });
    }

    const std::string_view fiscal = card.bytes(Campo::CodFisc);
    if (!fiscal.empty()) {
        if (!m_fiscalCheck.valid(fiscal))
            rules.warn(Campo::CodFisc, [&] { return Quotes(ImportProblemKind::InvalidFiscalCode, fiscal); });
    }
    const std::string_view vat = card.bytes(Campo::Iva);
    if (!vat.empty() && !m_vatCheck.valid(vat))
        rules.warn(Campo::Iva, [&] { return Quotes(ImportProblemKind::InvalidVatNumber, vat); });

    if (rules.dropped())
        return false;

    // The value is always cost x stock, as the register computes it on every save.
    std::string value;
    if (const auto quick = QuickValue(card.bytes(Campo::Costo), card.bytes(Campo::Giacenza))) {
        value = *quick;
    } else {
        const QString cost = card.text(Campo::Costo);
        const QString stock = card.text(Campo::Giacenza);
        if (!TextToNumber(cost) || !TextToNumber(stock)) {
            rules.warn(Campo::Valore, [] { return Says(ImportProblemKind::ValueNotComputed); });
            return true;
        }
        value = ComputeValue(cost, stock, QString()).value.toStdString();
    }
    if (givenValue && !givenValue->empty() && *givenValue != value) {
        const auto readable = SpreadsheetAmount(Text(*givenValue));
        if (!readable || NormalizzaImporto(*readable) != Text(value))
            rules.warn(Campo::Valore, [&] { return Quotes(ImportProblemKind::ValueReplaced, *givenValue, value); });
    }
    if (value.size() <= Capacity(Campo::Valore)) {
        StoreFitting(card, Campo::Valore, value);
        return true;
    }
    return rules.store(card, Campo::Valore, Text(value), value);
}

std::vector<ImportColumn> MatchColumns(const CsvRecord& titles)
{
    std::vector<ImportColumn> columns;
    std::vector<bool> taken(NumeroCampi, false);
    for (int c = 0; c < titles.count; ++c) {
        const CsvField& cell = titles.cells[static_cast<std::size_t>(c)];
        ImportColumn column;
        column.title = TrimUnicode(Text(cell.text));
        if (cell.complete())
            column.field = MatchColumnTitle(column.title);
        if (column.field) {
            auto seen = taken[static_cast<std::size_t>(*column.field)];
            column.duplicate = seen;
            taken[static_cast<std::size_t>(*column.field)] = true;
        }
        columns.push_back(column);
    }
    return columns;
}

ImportPass::ImportPass(const std::vector<ImportColumn>& columns, bool update, CodeIndex index, int cards)
    : m_rows(columns), m_update(update), m_index(std::move(index)), m_cards(cards)
{
    for (const Campo field : m_rows.unmappedRequired())
        missingColumns.push_back({field, 0});
}

bool ImportPass::run(CsvReader& reader, const BaseCard& base, const Accept& accept,
                     std::vector<ImportProblem>* problems, const Step& step)
{
    CsvRecord record;
    // Only the preview names repeated codes.
    RepeatedCodes fileCodes;
    // A row's problems go straight to the list, in the order they are found.
    const auto note = [&](ImportProblem problem) {
        if (problems)
            problems->push_back(std::move(problem));
    };
    // Those past the listed ones are counted and let go, a row at a time.
    constexpr std::size_t listed = ImportPlan::ListedProblems;
    const auto unlist = [&](const ImportProblem& problem) {
        ++unlistedProblems;
        unlistedWarnings += problem.dropsRow ? 0 : 1;
    };
    const auto keepListed = [&] {
        if (!problems || problems->size() <= listed)
            return;
        std::for_each(problems->begin() + static_cast<std::ptrdiff_t>(listed), problems->end(), unlist);
        problems->erase(problems->begin() + static_cast<std::ptrdiff_t>(listed), problems->end());
    };
    int records = 0;
    while (reader.next(record)) {
        if (step && ++records % 512 == 0)
            step(reader.position());
        if (record.blank())
            continue;
        ++rows;
        if (rows == 1024 && problems && reader.position() > 0) {
            // Room for the whole file's problems at once, reckoned from the rows read so far: a
            // large list grown step by step is copied again and again.
            const double share = static_cast<double>(reader.size()) / static_cast<double>(reader.position());
            // At most the file's own size, and the problems listed: a file whose first rows are
            // full of problems does not make the preview ask for more memory than it may need.
            const auto expected = static_cast<std::size_t>(static_cast<double>(problems->size()) * share);
            problems->reserve(std::min(
                {expected + expected / 8, static_cast<std::size_t>(reader.size()) / sizeof(ImportProblem), listed}));
        }
        keepListed();
        const std::string code = m_rows.code(record);
        int target = 0;
        const auto known = code.empty() ? m_index.end() : m_index.find(code);
        if (m_update && known != m_index.end()) {
            if (known->second == 0) {
                note(At(record.row, Campo::Codice, true, Quotes(ImportProblemKind::CodeOnSeveralCards, code)));
                ++dropped;
                continue;
            }
            target = known->second;
        }
        TSchedaArticolo card = target ? base(target) : ImportRows::EmptyCard();
        if (!m_rows.convert(record, card, problems)) {
            ++dropped;
            continue;
        }
        // A stock changes only with its movement, which needs a whole number: a card whose
        // stored stock is not one (a damaged or foreign card) is left as it is.
        if (target && !WholeStock(card.text(Campo::Giacenza))) {
            note(At(record.row, Campo::Giacenza, true, Says(ImportProblemKind::StockNotWhole, target)));
            ++dropped;
            continue;
        }
        if (problems && (record.extraCells > 0 || record.count > static_cast<int>(m_rows.columnCount()))) {
            const int extra = record.extraCells + record.count - static_cast<int>(m_rows.columnCount());
            bool blank = true;
            for (int c = static_cast<int>(m_rows.columnCount()); c < record.count; ++c)
                blank = blank && TrimBlanks(std::string_view(record.cells[static_cast<std::size_t>(c)].text)).empty();
            if (!blank || record.extraCells > 0)
                note(At(record.row, std::nullopt, false, Says(ImportProblemKind::ExtraCells, extra)));
        }
        if (problems) // a row past the list names its repeat past the list too, where it is counted
            fileCodes.add(std::hash<std::string>()(code), record.row, std::min(problems->size(), listed));
        if (!m_update && known != m_index.end() && problems) {
            note(At(record.row, Campo::Codice, false, Says(ImportProblemKind::CodeInArchive, known->second)));
        }
        if (target) {
            ++updated;
        } else {
            ++appended;
            // A later row with the same code updates this new card.
            if (m_update)
                m_index.emplace(code, m_cards + appended);
        }
        for (MissingColumn& missing : missingColumns)
            missing.cards += card.bytes(missing.field).empty() ? 1 : 0;
        accept(record, target, card);
    }
    if (problems)
        fileCodes.report(*problems, listed, unlist);
    keepListed();
    return reader.error().isEmpty();
}

CodeIndex ReadCodeIndex(Archivio& archivio)
{
    CodeIndex index;
    ReadCards(archivio, [&](int position, const TSchedaArticolo& card) {
        const auto [found, isNew] = index.emplace(std::string(TrimBlanks(card.bytes(Campo::Codice))), position);
        if (!isNew)
            found->second = 0;
        return true;
    });
    return index;
}

bool PlanImport(const QString& csvPath, const QString& folder, bool update, ImportPlan& plan, QString* error,
                const ImportProgress& progress)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    plan = ImportPlan();
    plan.path = csvPath;
    plan.update = update;
    CsvReader reader(csvPath);
    if (!reader.open())
        return fail(reader.error());
    plan.format = reader.format();
    plan.fingerprint = reader.fingerprint();
    plan.bytes = reader.size();
    CsvRecord titles;
    if (!reader.next(titles))
        return fail(reader.error().isEmpty() ? QStringLiteral("Il file è vuoto.") : reader.error());
    plan.columns = MatchColumns(titles);
    bool known = false;
    bool code = false;
    for (const ImportColumn& column : plan.columns) {
        known = known || column.field;
        code = code || column.field == Campo::Codice;
    }
    if (!known)
        return fail(
            QStringLiteral("Nessuna colonna del file corrisponde a un campo della scheda: la prima riga deve "
                           "contenere i titoli delle colonne (\"Codice articolo\", \"Tipologia\", \"Partita IVA\"…)."));
    if (!code)
        return fail(QStringLiteral("Manca la colonna del codice articolo (\"Codice articolo\" o \"Codice\")."));

    try {
        // A preview writes nothing: a missing archive is not created, it is empty.
        CodeIndex index;
        std::optional<Archivio> archivio;
        int cards = 0;
        if (QFileInfo::exists(PercorsoArchivio(folder))) {
            archivio = ApriArchivio(folder);
            cards = NumeroSchede(*archivio);
            index = ReadCodeIndex(*archivio);
        }
        ImportPass pass(plan.columns, update, std::move(index), cards);
        const auto base = [&](int position) {
            // A card this import adds is not in the archive yet.
            return position <= cards ? LeggiScheda(*archivio, position) : ImportRows::EmptyCard();
        };
        struct Stopped
        {};
        const auto step = [&](qint64 done) {
            if (progress && !progress(done, plan.bytes))
                throw Stopped();
        };
        try {
            if (!pass.run(
                    reader, base, [](const CsvRecord&, int, const TSchedaArticolo&) {}, &plan.problems, step))
                return fail(reader.error());
        } catch (const Stopped&) {
            plan.problems.clear();
            plan.cancelled = true;
            return fail(QStringLiteral("Anteprima annullata."));
        }
        plan.rows = pass.rows;
        plan.toAppend = pass.appended;
        plan.toUpdate = pass.updated;
        plan.dropped = pass.dropped;
        plan.unlistedProblems = pass.unlistedProblems;
        plan.unlistedWarnings = pass.unlistedWarnings;
        std::copy_if(pass.missingColumns.begin(), pass.missingColumns.end(), std::back_inserter(plan.missingColumns),
                     [](const MissingColumn& missing) { return missing.cards > 0; });
    } catch (const ArchivioError& e) {
        return fail(QStringLiteral("Impossibile leggere l'archivio: %1").arg(QString::fromStdString(e.what())));
    }
    if (plan.rows == 0)
        return fail(QStringLiteral("Il file contiene solo la riga dei titoli: nessuna scheda da importare."));
    return true;
}

QString ImportReportHead(const ImportPlan& plan)
{
    QString out;
    out += QStringLiteral("File: %1\n").arg(plan.path);
    out += QStringLiteral("Formato: %1\n").arg(DescribeFormat(plan.format));
    out += QStringLiteral("Righe di dati: %1\n").arg(plan.rows);
    out += QStringLiteral("Schede da aggiungere: %1\n").arg(plan.toAppend);
    if (plan.update)
        out += QStringLiteral("Schede da aggiornare: %1\n").arg(plan.toUpdate);
    out += QStringLiteral("Righe non importate: %1\n").arg(plan.dropped);
    out += QStringLiteral("\nColonne:\n");
    for (std::size_t c = 0; c < plan.columns.size(); ++c) {
        const ImportColumn& column = plan.columns[c];
        QString target;
        if (!column.field)
            target = column.title.isEmpty() ? QStringLiteral("senza titolo, ignorata")
                                            : QStringLiteral("sconosciuta, ignorata");
        else if (column.duplicate)
            target = QStringLiteral("%1 (già in un'altra colonna), ignorata").arg(FieldName(*column.field));
        else
            target = FieldName(*column.field);
        out += QStringLiteral("  %1. \"%2\" -> %3\n").arg(c + 1).arg(column.title, target);
    }
    if (!plan.missingColumns.empty()) {
        out += QStringLiteral("\nColonne mancanti:\n");
        for (const MissingColumn& missing : plan.missingColumns)
            out += QStringLiteral("  manca la colonna \"%1\": %2\n")
                       .arg(FieldName(missing.field), MissingColumnEffect(missing));
    }
    out += QStringLiteral("\nProblemi: %1\n").arg(plan.problems.size() + plan.unlistedProblems);
    return out;
}

QString ImportProblemLine(const ImportProblem& problem)
{
    QString line = QStringLiteral("  riga %1").arg(problem.row);
    if (problem.field)
        line += QStringLiteral(", %1").arg(FieldName(*problem.field));
    return line + QStringLiteral(": %1\n").arg(problem.text());
}

QString MissingColumnEffect(const MissingColumn& missing)
{
    return QStringLiteral("%1 senza questo campo, che il registro chiede per salvare la scheda")
        .arg(CardCountText(missing.cards));
}

QString ImportUnlistedLine(const ImportPlan& plan)
{
    if (plan.unlistedProblems == 0)
        return {};
    return (plan.unlistedProblems == 1
                ? QStringLiteral("  … e un altro problema, non elencato")
                : QStringLiteral("  … e altri %1 problemi, non elencati").arg(plan.unlistedProblems)) +
           QStringLiteral(": l'elenco mostra soltanto i primi %1.\n").arg(ImportPlan::ListedProblems);
}

QString ImportReport(const ImportPlan& plan)
{
    QString out = ImportReportHead(plan);
    for (const ImportProblem& problem : plan.problems)
        out += ImportProblemLine(problem);
    return out + ImportUnlistedLine(plan);
}
