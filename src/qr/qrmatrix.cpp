#include "qr/qrmatrix.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

QrMatrix::QrMatrix(int version)
    : version_(version),
      size_(QrSymbolSize(version)),
      dark_(static_cast<std::size_t>(size_ * size_), 0),
      reserved_(static_cast<std::size_t>(size_ * size_), 0)
{
}

void QrMatrix::SetFunction(int row, int column, bool dark)
{
    dark_[Index(row, column)] = dark ? 1 : 0;
    reserved_[Index(row, column)] = 1;
}

void QrMatrix::DrawFinder(int top, int left)
{
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            const int ring = std::max(std::abs(r - 3), std::abs(c - 3));
            SetFunction(top + r, left + c, ring != 2);
        }
}

void QrMatrix::DrawAlignment(int centreRow, int centreColumn)
{
    for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc)
            SetFunction(centreRow + dr, centreColumn + dc, std::max(std::abs(dr), std::abs(dc)) != 1);
}

void QrMatrix::DrawFunctionPatterns()
{
    const int n = size_;
    for (int k = 0; k < n; ++k) {
        SetFunction(6, k, k % 2 == 0);
        SetFunction(k, 6, k % 2 == 0);
    }

    DrawFinder(0, 0);
    DrawFinder(n - 7, 0);
    DrawFinder(0, n - 7);

    for (int k = 0; k < 8; ++k) {
        SetFunction(7, k, false);
        SetFunction(k, 7, false);
        SetFunction(7, n - 1 - k, false);
        SetFunction(k, n - 8, false);
        SetFunction(n - 8, k, false);
        SetFunction(n - 1 - k, 7, false);
    }

    // A centre inside a finder pattern or its separator (the 8 × 8 corners) gets no pattern.
    auto inFinderCorner = [n](int row, int column) {
        return (row < 8 && column < 8) || (row < 8 && column >= n - 8) || (row >= n - 8 && column < 8);
    };
    const auto centres = QrAlignmentCentres(version_);
    for (const std::uint8_t y : centres)
        for (const std::uint8_t x : centres) {
            if (inFinderCorner(y, x))
                continue;
            DrawAlignment(y, x);
        }

    for (int k = 0; k <= 8; ++k) {
        if (k != 6) {
            SetFunction(8, k, false);
            SetFunction(k, 8, false);
        }
    }
    for (int k = 0; k < 8; ++k)
        SetFunction(8, n - 1 - k, false);
    for (int k = 0; k < 7; ++k)
        SetFunction(n - 1 - k, 8, false);

    SetFunction(n - 8, 8, true);

    if (version_ >= 7)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 6; ++b) {
                SetFunction(n - 11 + a, b, false);
                SetFunction(b, n - 11 + a, false);
            }
}

void QrMatrix::PlaceCodewords(std::span<const std::uint8_t> codewords)
{
    const std::size_t totalBits = codewords.size() * 8;
    std::size_t bit = 0;
    bool upwards = true;
    for (int right = size_ - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;
        for (int step = 0; step < size_; ++step) {
            const int row = upwards ? size_ - 1 - step : step;
            for (int column = right; column >= right - 1; --column) {
                if (reserved_[Index(row, column)] || bit >= totalBits)
                    continue;
                const std::uint8_t codeword = codewords[bit / 8];
                dark_[Index(row, column)] = (codeword >> (7 - bit % 8)) & 1U;
                ++bit;
            }
        }
        upwards = !upwards;
    }
    assert(bit == totalBits);
}

bool QrMaskInverts(int mask, int i, int j)
{
    switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    case 7: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    default: return false;
    }
}

void QrMatrix::ApplyMask(int mask)
{
    for (int i = 0; i < size_; ++i)
        for (int j = 0; j < size_; ++j) {
            const std::size_t index = Index(i, j);
            if (!reserved_[index] && QrMaskInverts(mask, i, j))
                dark_[index] ^= 1U;
        }
}

void QrMatrix::WriteFormatInformation(QrLevel level, int mask)
{
    const std::uint16_t word = QrFormatWord(level, mask);
    const int n = size_;
    auto bitOf = [word](int k) { return ((word >> k) & 1U) != 0; };

    for (int k = 0; k <= 5; ++k)
        SetFunction(k, 8, bitOf(k));
    SetFunction(7, 8, bitOf(6));
    SetFunction(8, 8, bitOf(7));
    SetFunction(8, 7, bitOf(8));
    for (int k = 9; k <= 14; ++k)
        SetFunction(8, 14 - k, bitOf(k));

    for (int k = 0; k <= 7; ++k)
        SetFunction(8, n - 1 - k, bitOf(k));
    for (int k = 8; k <= 14; ++k)
        SetFunction(n - 15 + k, 8, bitOf(k));
}

void QrMatrix::WriteVersionInformation()
{
    if (version_ < 7)
        return;
    const std::uint32_t word = QrVersionWord(version_);
    const int n = size_;
    for (int k = 0; k < 18; ++k) {
        const bool bit = ((word >> k) & 1U) != 0;
        SetFunction(n - 11 + k % 3, k / 3, bit);
        SetFunction(k / 3, n - 11 + k % 3, bit);
    }
}
