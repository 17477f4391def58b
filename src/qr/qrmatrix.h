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

    int Version() const { return version_; }
    int Size() const { return size_; }

    bool Dark(int row, int column) const { return dark_[Index(row, column)] != 0; }
    bool Reserved(int row, int column) const { return reserved_[Index(row, column)] != 0; }
    const std::vector<std::uint8_t>& Modules() const { return dark_; }
    std::vector<std::uint8_t> TakeModules() && { return std::move(dark_); }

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
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(column);
    }
    void SetFunction(int row, int column, bool dark);
    void DrawFinder(int top, int left);
    void DrawAlignment(int centreRow, int centreColumn);

    int version_;
    int size_;
    std::vector<std::uint8_t> dark_;
    std::vector<std::uint8_t> reserved_;
};

// True when the mask inverts the module at (row, column).
bool QrMaskInverts(int mask, int row, int column);
