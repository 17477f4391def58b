#pragma once
#include "archive/schedaarticolo.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a problem of a row is; its text is made from the kind and the values kept with it.
enum class ImportProblemKind : std::uint8_t
{
    TextCut,            // number: the characters of the text, limit: those kept
    NumberTooLong,      // value; limit: the digits the field holds
    NotWholeNumber,     // value
    NumberWrittenAs,    // value, other: the number as stored
    NotAnAmount,        // value
    AmountReadAs,       // value, other: the amount as read
    AmountTooLarge,     // value
    AmountCut,          // value, other: the amount as cut, limit: the characters the field holds
    EmptyCode,          //
    EmptyRequired,      //
    InvalidFiscalCode,  // value
    InvalidVatNumber,   // value
    ValueNotComputed,   //
    ValueReplaced,      // value: the value given, other: cost x stock
    CodeOnSeveralCards, // value: the code
    StockNotWhole,      // number: the card's position
    ExtraCells,         // number: the cells
    SameCodeAs,         // number: the first row with the code
    CodeInArchive,      // number: the card with the code, 0 when several cards have it
    ControlCharacter,   // number: the character's code
};

// One problem of one row. A warned problem keeps the row (the text says what was done); a
// row with a dropping problem is not imported. A preview of a large file may hold one for
// every row, so the text is made only when it is shown.
struct ImportProblem
{
    int row = 0;                // as the spreadsheet numbers it: the title row is 1
    std::optional<Campo> field; // the field concerned, if any
    bool dropsRow = false;
    ImportProblemKind kind = ImportProblemKind::EmptyCode;
    qint64 number = 0;
    int limit = 0;
    std::string value; // the text the problem quotes: its first bytes, all the quote can show
    std::string other;

    // The problem in words, as the preview shows it.
    QString text() const;
};

// A problem that names numbers, or nothing.
ImportProblem ProblemSays(ImportProblemKind kind, qint64 number = 0, int limit = 0);
// A problem that quotes a text and may say what became of it. Only the start of the text is
// kept: enough bytes for the quote's 40 characters and the mark that the text goes on (a
// character is at most four bytes), so a long cell costs the preview no more than a short one.
ImportProblem ProblemQuotes(ImportProblemKind kind, std::string_view value, std::string other = {}, int limit = 0);
// The problem placed in its row and field.
ImportProblem ProblemAt(int row, std::optional<Campo> field, bool dropsRow, ImportProblem problem);
