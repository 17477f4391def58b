#pragma once
#include "transfer/csvreader.h"

#include <QString>

#include <string>
#include <vector>

// Every cell of a CSV file as the reader hands it over, read through a buffer of the given
// size: row, length, character count and text, then each row's extra cells. Reading the same
// file through two buffer sizes must give the same list.
inline std::vector<std::string> CsvCellTrace(const QString& path, std::size_t bufferBytes, QString* error)
{
    CsvReader reader(path, bufferBytes);
    std::vector<std::string> cells;
    if (reader.open()) {
        CsvRecord record;
        while (reader.next(record)) {
            for (int i = 0; i < record.count; ++i) {
                const CsvField& cell = record.cells[static_cast<std::size_t>(i)];
                cells.push_back(std::to_string(record.row) + ":" + std::to_string(cell.bytes) + ":" +
                                std::to_string(cell.characters) + ":" + std::string(cell.text));
            }
            cells.push_back("extra " + std::to_string(record.extraCells));
        }
    }
    *error = reader.error();
    return cells;
}
