#include "transfer/importrows.h"

#include "archive/fieldlinebreaks.h"
#include "archive/importi.h"
#include "checks/fiscalcode.h"
#include "checks/vatnumber.h"
#include "platform/formulaguard.h"
#include "platform/numbers.h"
#include "platform/textrules.h"
#include "transfer/spreadsheetamount.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::size_t Characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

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

// A cell's text as it is stored: without the apostrophe our export puts before a formula, blanks
// trimmed at both ends as the register does, except in a cell that fills its field exactly, which
// may end in a blank where an earlier cut fell.
[[gnu::always_inline]] inline std::string_view Stored(const CsvField& cell, Campo field)
{
    const std::string_view text = WithoutFormulaGuard(cell.text);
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
                return ProblemSays(ImportProblemKind::TextCut, static_cast<qint64>(total),
                                   static_cast<int>(Characters(kept)));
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
                    return ProblemQuotes(ImportProblemKind::NumberTooLong, value, {}, static_cast<int>(capacity));
                });
            StoreFitting(card, field, value);
            return true;
        }
        const auto number = cell.complete() ? TextToNumber(Utf8Text(value)) : std::nullopt;
        if (!number || std::floor(*number) != *number || std::fabs(*number) >= 1e9)
            return drop(field, [&] { return ProblemQuotes(ImportProblemKind::NotWholeNumber, value); });
        const QByteArray whole = QByteArray::number(static_cast<long long>(*number));
        card.setBytes(field, View(whole));
        warn(field, [&] { return ProblemQuotes(ImportProblemKind::NumberWrittenAs, value, std::string(View(whole))); });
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
        const QString typed = Utf8Text(value);
        std::optional<QString> readable;
        if (cell.complete() && TextToNumber(typed))
            readable = typed;
        else if (cell.complete())
            readable = SpreadsheetAmount(typed);
        if (!readable || !TextToNumber(*readable))
            return drop(field, [&] { return ProblemQuotes(ImportProblemKind::NotAnAmount, value); });
        if (*readable != typed)
            warn(field, [&] { return ProblemQuotes(ImportProblemKind::AmountReadAs, value, readable->toStdString()); });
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
                return drop(field, [&] { return ProblemQuotes(ImportProblemKind::AmountTooLarge, typed); });
            warn(field, [&] {
                return ProblemQuotes(ImportProblemKind::AmountCut, View(bytes), cut.toStdString(),
                                     static_cast<int>(capacity));
            });
        }
        card.setBytes(field, View(bytes.left(capacity)));
        return true;
    }

private:
    void add(std::optional<Campo> field, bool dropsRow, ImportProblem problem)
    {
        m_problems->push_back(ProblemAt(m_row, field, dropsRow, std::move(problem)));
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
        // A control character would reach terminals, mail headers and other programs' files.
        if (const int control = ForbiddenControlIn(*field, cell.text); control >= 0) {
            rules.drop(*field, [&] { return ProblemSays(ImportProblemKind::ControlCharacter, control); });
            rules.text(card, *field, cell); // kept for the row's other checks, which say nothing more of it
            continue;
        }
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
        rules.drop(Campo::Codice, [] { return ProblemSays(ImportProblemKind::EmptyCode); });

    for (const Campo required : m_required) {
        if (card.bytes(required).empty())
            rules.warn(required, [] { return ProblemSays(ImportProblemKind::EmptyRequired); });
    }

    const std::string_view fiscal = card.bytes(Campo::CodFisc);
    if (!fiscal.empty()) {
        if (!m_fiscalCheck.valid(fiscal))
            rules.warn(Campo::CodFisc, [&] { return ProblemQuotes(ImportProblemKind::InvalidFiscalCode, fiscal); });
    }
    const std::string_view vat = card.bytes(Campo::Iva);
    if (!vat.empty() && !m_vatCheck.valid(vat))
        rules.warn(Campo::Iva, [&] { return ProblemQuotes(ImportProblemKind::InvalidVatNumber, vat); });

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
            rules.warn(Campo::Valore, [] { return ProblemSays(ImportProblemKind::ValueNotComputed); });
            return true;
        }
        value = ComputeValue(cost, stock, QString()).value.toStdString();
    }
    if (givenValue && !givenValue->empty() && *givenValue != value) {
        const auto readable = SpreadsheetAmount(Utf8Text(*givenValue));
        if (!readable || NormalizzaImporto(*readable) != Utf8Text(value))
            rules.warn(Campo::Valore,
                       [&] { return ProblemQuotes(ImportProblemKind::ValueReplaced, *givenValue, value); });
    }
    if (value.size() <= Capacity(Campo::Valore)) {
        StoreFitting(card, Campo::Valore, value);
        return true;
    }
    return rules.store(card, Campo::Valore, Utf8Text(value), value);
}
