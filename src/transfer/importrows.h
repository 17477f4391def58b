#pragma once
#include "archive/schedaarticolo.h"
#include "transfer/csvreader.h"
#include "transfer/importproblem.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A column of the file and the card field it fills.
struct ImportColumn
{
    QString title;              // as written in the title row
    std::optional<Campo> field; // nullopt: not a card field, ignored
    bool duplicate = false;     // a second column for a field already taken: ignored
};

// Turns the rows of a file into cards: the rules every imported text and number goes through.
class ImportRows
{
public:
    explicit ImportRows(const std::vector<ImportColumn>& columns);

    // The row's code as it will be stored: trimmed and cut to the code field.
    std::string code(const CsvRecord& record) const;

    // Fills `card` (a new card, or the card being updated) from the row: every mapped field,
    // amounts normalised, the value recomputed. Appends the row's problems (when problems is
    // not null); false when the row cannot be imported.
    bool convert(const CsvRecord& record, TSchedaArticolo& card, std::vector<ImportProblem>* problems);

    // A new card before its row is applied: empty texts, "0" quantities, "0,00" amounts.
    static TSchedaArticolo EmptyCard();

    std::size_t columnCount() const { return m_fields.size(); }
    // The fields the register wants filled to save a card that no column of the file fills.
    const std::vector<Campo>& unmappedRequired() const { return m_unmapped; }

private:
    // A check of a text that remembers its last answer: rows of one supplier repeat its codes.
    class RepeatedCheck
    {
    public:
        explicit RepeatedCheck(bool (*check)(std::string_view)) : m_check(check) {}
        bool valid(std::string_view text);

    private:
        bool (*m_check)(std::string_view);
        std::string m_text;
        bool m_valid = false;
        bool m_checked = false;
    };

    std::vector<std::optional<Campo>> m_fields; // per file column
    int m_codeColumn = -1;
    std::vector<Campo> m_required; // the mapped fields the register wants filled
    std::vector<Campo> m_unmapped; // the fields it wants that no column fills
    RepeatedCheck m_fiscalCheck;   // the fiscal code field: a fiscal code, or a VAT number of digits
    RepeatedCheck m_vatCheck;
};
