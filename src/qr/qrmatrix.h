#pragma once

#include "qr/qrtables.h"

#include <cstdint>
#include <span>
#include <vector>

// The module matrix under construction: a value and a reserved mark per module.
// Reserved modules belong to function patterns and information areas; data bits
// and masks never touch them.
class QrMatrix
{
public:
    explicit QrMatrix(int version);

    int version() const { return m_version; }
    int size() const { return m_size; }

    bool dark(int row, int column) const { return m_dark[index(row, column)] != 0; }
    bool reserved(int row, int column) const { return m_reserved[index(row, column)] != 0; }
    const std::vector<std::uint8_t>& modules() const { return m_dark; }
    std::vector<std::uint8_t> takeModules() && { return std::move(m_dark); }

    // Lays out timing, finder, separator, alignment patterns, the format and version
    // areas and the dark module, in that order.
    void drawFunctionPatterns();

    // Places the codeword bits along the two-column zigzag, starting bottom-right.
    void placeCodewords(std::span<const std::uint8_t> codewords);

    // Inverts the unreserved modules selected by the mask (0–7).
    void applyMask(int mask);

    // The mask whose candidate (this matrix with the mask applied, information areas
    // still light) scores the lowest penalty; the lowest mask number on ties.
    int lowestPenaltyMask() const;

    void writeFormatInformation(QrLevel level, int mask);
    void writeVersionInformation();

private:
    std::size_t index(int row, int column) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_size) + static_cast<std::size_t>(column);
    }
    void setFunction(int row, int column, bool dark);
    void drawFinder(int top, int left);
    void drawAlignment(int centreRow, int centreColumn);

    int m_version;
    int m_size;
    std::vector<std::uint8_t> m_dark;
    std::vector<std::uint8_t> m_reserved;
};

// True when the mask inverts the module at (row, column).
bool QrMaskInverts(int mask, int row, int column);
