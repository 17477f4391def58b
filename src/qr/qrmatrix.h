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

    int Version() const { return m_version; }
    int Size() const { return m_size; }

    bool Dark(int row, int column) const { return m_dark[Index(row, column)] != 0; }
    bool Reserved(int row, int column) const { return m_reserved[Index(row, column)] != 0; }
    const std::vector<std::uint8_t>& Modules() const { return m_dark; }
    std::vector<std::uint8_t> TakeModules() && { return std::move(m_dark); }

    // Lays out timing, finder, separator, alignment patterns, the format and version
    // areas and the dark module, in that order.
    void DrawFunctionPatterns();

    // Places the codeword bits along the two-column zigzag, starting bottom-right.
    void PlaceCodewords(std::span<const std::uint8_t> codewords);

    // Inverts the unreserved modules selected by the mask (0–7).
    void ApplyMask(int mask);

    // The mask whose candidate (this matrix with the mask applied, information areas
    // still light) scores the lowest penalty; the lowest mask number on ties.
    int LowestPenaltyMask() const;

    void WriteFormatInformation(QrLevel level, int mask);
    void WriteVersionInformation();

private:
    std::size_t Index(int row, int column) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_size) + static_cast<std::size_t>(column);
    }
    void SetFunction(int row, int column, bool dark);
    void DrawFinder(int top, int left);
    void DrawAlignment(int centreRow, int centreColumn);

    int m_version;
    int m_size;
    std::vector<std::uint8_t> m_dark;
    std::vector<std::uint8_t> m_reserved;
};

// True when the mask inverts the module at (row, column).
bool QrMaskInverts(int mask, int row, int column);
