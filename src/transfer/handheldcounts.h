#pragma once
#include <QString>
#include <cstdint>
#include <vector>

// The file of a handheld terminal after a count: one "codice;quantità" row per reading (the
// separator may also be "," or a tab; UTF-8, Windows-1252 or UTF-16 as CsvReader reads them),
// an optional heading row whose first cell is "codice", blank rows ignored.
struct HandheldRow
{
    int row = 0; // 1-based, as a spreadsheet numbers it
    QString code;
    std::int64_t quantity = 0;
};

struct HandheldProblem
{
    int row = 0;
    QString text; // Italian, without the row
    // "riga N: text"
    QString line() const { return QStringLiteral("riga %1: %2").arg(row).arg(text); }
};

struct HandheldFile
{
    QString error;                         // the file cannot be read at all (Italian); empty otherwise
    std::vector<HandheldProblem> problems; // one per wrong row
    std::vector<HandheldRow> rows;
};

HandheldFile ReadHandheldCounts(const QString& path);
