#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The numbers of an imported cell: whole numbers as the stock dialogs write them, amounts as the
// register writes them or as a spreadsheet shows them.

// A whole number in decimal digits, with an optional leading minus sign.
bool IsWholeNumberText(std::string_view text);

// The cents of an amount already in the register's form: no sign, digits without a leading
// zero (or a lone 0), a comma, two digits, at most 13 digits before the comma. For such a text
// NormalizzaImporto gives the text itself back, so the conversions can be skipped.
std::optional<std::int64_t> CanonicalCents(std::string_view text);

// Cost x stock as "Calcola valore" writes it, computed on whole cents where that gives the
// same text: a positive cost in the register's form, a whole stock, a value of at most 15
// digits (a double then holds it exactly enough that the register's rounding changes nothing).
std::optional<std::string> QuickValue(std::string_view cost, std::string_view stock);

// An amount as a spreadsheet may show it, "€ 1.234,50": the euro sign and the thousands
// full stops go, but only where they cannot mean anything else (a full stop needs a decimal
// comma after it and groups of three digits).
std::optional<QString> SpreadsheetAmount(QString text);
