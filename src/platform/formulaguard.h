#pragma once
#include <string_view>

// The apostrophe the CSV export puts before a text cell a spreadsheet would otherwise run as a
// formula (a description "=HYPERLINK(...)" would become a live link), and that the import takes
// off again, so that export and import give back the same bytes.

// Whether a spreadsheet takes the text for a formula: "=", "+", "-" or "@" first.
inline bool LooksLikeFormula(std::string_view text)
{
    return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

// Whether the import takes the first character off: an apostrophe before a text that looks like a
// formula or starts with an apostrophe itself.
inline bool HasFormulaGuard(std::string_view cell)
{
    return cell.size() >= 2 && cell[0] == '\'' && (cell[1] == '\'' || LooksLikeFormula(cell.substr(1)));
}

// Whether the export writes an apostrophe before the text: one that looks like a formula, and
// one the import would otherwise shorten.
inline bool NeedsFormulaGuard(std::string_view text)
{
    return LooksLikeFormula(text) || HasFormulaGuard(text);
}

// The cell as the import reads it: the export's apostrophe, and only that, taken off.
inline std::string_view WithoutFormulaGuard(std::string_view cell)
{
    return HasFormulaGuard(cell) ? cell.substr(1) : cell;
}
