#pragma once
#include "archive/schedaarticolo.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The whole archive as a table: one row per card in archive order, 23 cells per row (every
// field but the warning level), each trimmed of blanks and control characters at both ends.
// Rows are numbered from 0; cells by their table column, 1 to 23 (column 0 is the card's
// position). Rows can be removed from the table; the archive is never touched.
class ArticleTable
{
public:
    static constexpr int Columns = 23;

    // The card field shown in table column c (1..23).
    static Campo FieldOf(int column);
    // The title of table column c (1..23), as shown and exported.
    static QString TitleOf(int column);

    // Reads every card of the archive in program folder `folder`. A failure stops the reading:
    // the rows read so far stay, and false is returned with the reason in *error.
    bool load(const QString& folder, QString* error = nullptr);

    void append(int position, const TSchedaArticolo& card);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // The 1-based archive position of the card in row r.
    int position(int row) const { return m_rows[static_cast<std::size_t>(row)].position; }
    // The trimmed UTF-8 bytes of a cell (column 1..23).
    std::string_view cell(int row, int column) const;
    QString cellText(int row, int column) const;

    // The first row whose code (column 1) is exactly key, or -1.
    int findCode(const QString& key) const;

    // Removes a row; the rows below move up and keep their positions.
    void removeRow(int row);

private:
    struct Row
    {
        int position = 0;
        std::uint32_t block = 0;                         // the block holding the row's cells
        std::uint32_t start = 0;                         // first byte of the row's cells in that block
        std::array<std::uint16_t, Columns + 1> bounds{}; // cell c spans bounds[c-1]..bounds[c]
    };
    std::vector<Row> m_rows;
    // The cells' bytes, in blocks that are filled and never moved: a growing table copies nothing.
    struct Block
    {
        std::unique_ptr<char, void (*)(void*)> bytes{nullptr, nullptr};
        std::size_t size = 0;
    };
    std::vector<Block> m_blocks;
};
