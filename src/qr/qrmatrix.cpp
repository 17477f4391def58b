/*
 * Builds the module grid of a symbol in two parallel byte arrays, one for colour and one marking
 * reserved modules. Function patterns must be drawn first, because codeword placement and masking
 * decide by the reserved marks which modules they may touch. Mask selection packs the grid into
 * bit lines and scores the eight candidates without changing the matrix. The chosen mask is then
 * applied, and the format and version words overwrite areas that were reserved as light.
 */
#include "qr/qrmatrix.h"

#include "qr/qrmaskpenalty.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cstdlib>

// m_size is declared before the two vectors and is therefore already set when they are sized from
// it.
QrMatrix::QrMatrix(int version)
    : m_version(version), m_size(QrSymbolSize(version)), m_dark(static_cast<std::size_t>(m_size * m_size), 0),
      m_reserved(static_cast<std::size_t>(m_size * m_size), 0)
{}

// Later calls overwrite the colour set by earlier ones, which lets patterns overlap and lets the
// information areas be filled in at the end.
void QrMatrix::setFunction(int row, int column, bool dark)
{
    m_dark[index(row, column)] = dark ? 1 : 0;
    m_reserved[index(row, column)] = 1;
}

void QrMatrix::drawFinder(int top, int left)
{
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            // Distance from the centre in square rings: 0 and 1 form the dark 3 × 3 core, 2 is the
            // light ring, 3 the dark border.
            const int ring = std::max(std::abs(r - 3), std::abs(c - 3));
            setFunction(top + r, left + c, ring != 2);
        }
}

void QrMatrix::drawAlignment(int centreRow, int centreColumn)
{
    for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc)
            setFunction(centreRow + dr, centreColumn + dc, std::max(std::abs(dr), std::abs(dc)) != 1);
}

void QrMatrix::drawFunctionPatterns()
{
    const int n = m_size;
    // The timing lines are drawn over the full width and height; the finders and separators drawn
    // next replace their ends.
    for (int k = 0; k < n; ++k) {
        setFunction(6, k, k % 2 == 0);
        setFunction(k, 6, k % 2 == 0);
    }

    drawFinder(0, 0);
    drawFinder(n - 7, 0);
    drawFinder(0, n - 7);

    // The light separators: one row and one column beside each finder, on the sides that face the
    // symbol's interior.
    for (int k = 0; k < 8; ++k) {
        setFunction(7, k, false);
        setFunction(k, 7, false);
        setFunction(7, n - 1 - k, false);
        setFunction(k, n - 8, false);
        setFunction(n - 8, k, false);
        setFunction(n - 1 - k, 7, false);
    }

    // A centre inside a finder pattern or its separator (the 8 × 8 corners) gets no pattern.
    auto inFinderCorner = [n](int row, int column) {
        return (row < 8 && column < 8) || (row < 8 && column >= n - 8) || (row >= n - 8 && column < 8);
    };
    const auto centres = QrAlignmentCentres(m_version);
    for (const std::uint8_t y : centres)
        for (const std::uint8_t x : centres) {
            if (inFinderCorner(y, x))
                continue;
            drawAlignment(y, x);
        }

    // Reserves the format areas as light modules so that data placement skips them. Index 6 is
    // left out because (8, 6) and (6, 8) belong to the timing lines.
    for (int k = 0; k <= 8; ++k) {
        if (k != 6) {
            setFunction(8, k, false);
            setFunction(k, 8, false);
        }
    }
    for (int k = 0; k < 8; ++k)
        setFunction(8, n - 1 - k, false);
    for (int k = 0; k < 7; ++k)
        setFunction(n - 1 - k, 8, false);

    // The dark module sits directly above the seven format modules reserved in column 8, and
    // writeFormatInformation leaves it alone.
    setFunction(n - 8, 8, true);

    // From version 7 on, two 3 × 6 areas beside the finders hold the version word, in rows and
    // columns n − 11 to n − 9.
    if (m_version >= 7)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 6; ++b) {
                setFunction(n - 11 + a, b, false);
                setFunction(b, n - 11 + a, false);
            }
}

void QrMatrix::placeCodewords(std::span<const std::uint8_t> codewords)
{
    const std::size_t totalBits = codewords.size() * 8;
    std::size_t bit = 0;
    bool upwards = true;
    for (int right = m_size - 1; right >= 1; right -= 2) {
        // Column 6 is the vertical timing line. Stepping over it makes the remaining pairs 5/4,
        // 3/2 and 1/0, so column 0 is still reached.
        if (right == 6)
            right = 5;
        for (int step = 0; step < m_size; ++step) {
            const int row = upwards ? m_size - 1 - step : step;
            for (int column = right; column >= right - 1; --column) {
                // Once the codewords run out, the free modules left over stay light; they are
                // still masked later because they are not reserved.
                if (m_reserved[index(row, column)] || bit >= totalBits)
                    continue;
                const std::uint8_t codeword = codewords[bit / 8];
                // Bits leave each codeword from the most significant one down: bit 0 of the stream
                // is shifted by 7, bit 7 by 0.
                m_dark[index(row, column)] = (codeword >> (7 - bit % 8)) & 1U;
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
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        // Both remainders must be 0, so this selects modules where i * j is a multiple of 6.
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    case 7:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return false;
    }
}

namespace {

// Every mask condition depends on the row only through row mod 2, 3, 4 or 6, and on the
// column likewise, so lines repeat with period 12.
constexpr int kMaskPeriod = 12;

struct MaskPatterns
{
    // byRow[mask][row mod 12]: the modules of that row the mask inverts (bit = column).
    std::array<std::array<QrWideLine, kMaskPeriod>, 8> byRow;
    // byColumn[mask][column mod 12]: the modules of that column it inverts (bit = row).
    std::array<std::array<QrWideLine, kMaskPeriod>, 8> byColumn;
};

// The tables are built on the first call and shared by all later ones; initialisation of a
// function-local static is thread-safe. They cover kQrMaxSize modules, so one set serves every
// symbol size.
const MaskPatterns& Patterns()
{
    static const MaskPatterns patterns = [] {
        MaskPatterns p;
        for (std::size_t mask = 0; mask < 8; ++mask)
            for (std::size_t phase = 0; phase < kMaskPeriod; ++phase)
                for (int k = 0; k < kQrMaxSize; ++k) {
                    const int m = static_cast<int>(mask);
                    const int f = static_cast<int>(phase);
                    if (QrMaskInverts(m, f, k))
                        p.byRow[mask][phase].set(k);
                    if (QrMaskInverts(m, k, f))
                        p.byColumn[mask][phase].set(k);
                }
        return p;
    }();
    return patterns;
}

// Drops the words from W on, which is harmless as long as the symbol's size fits into W words.
template <int W>
QrLine<W> Narrow(const QrWideLine& wide)
{
    QrLine<W> line;
    for (std::size_t i = 0; i < W; ++i)
        line.words[i] = wide.words[i];
    return line;
}

// The 0/1 bytes first, first + stride, … as one line.
template <int W>
QrLine<W> GatherLine(const std::uint8_t* first, std::ptrdiff_t stride, int size)
{
    QrLine<W> line;
    // Each byte must be 0 or 1, since a larger value would spill into the bits of neighbouring
    // modules.
    for (int k = 0; k < size; ++k)
        line.words[static_cast<std::size_t>(k >> 6)] |= std::uint64_t{first[k * stride]} << (k & 63);
    return line;
}

// Scores the eight candidates line by line, W words per line.
template <int W>
int LowestPenaltyMaskOf(const std::vector<std::uint8_t>& dark, const std::vector<std::uint8_t>& reserved, int size)
{
    const auto n = static_cast<std::size_t>(size);
    const auto stride = static_cast<std::ptrdiff_t>(size);
    // Negating a line also sets the bits past its end; this cuts them off so that a mask cannot
    // add dark modules outside the symbol.
    const QrLine<W> inside = QrFirstBits<W>(size);
    std::vector<QrLine<W>> rows(n), columns(n), freeRows(n), freeColumns(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t rowStart = k * n;
        rows[k] = GatherLine<W>(dark.data() + rowStart, 1, size);
        // A column starts at the k-th byte of the first row and advances by one full row per
        // module.
        columns[k] = GatherLine<W>(dark.data() + k, stride, size);
        freeRows[k] = ~GatherLine<W>(reserved.data() + rowStart, 1, size) & inside;
        freeColumns[k] = ~GatherLine<W>(reserved.data() + k, stride, size) & inside;
    }

    const MaskPatterns& patterns = Patterns();
    const QrLine<W> starts7 = QrFirstBits<W>(size - 6);
    const QrLine<W> starts6 = QrFirstBits<W>(size - 5);
    int bestMask = 0;
    int bestScore = INT_MAX;
    for (std::size_t mask = 0; mask < 8; ++mask) {
        std::array<QrLine<W>, kMaskPeriod> byRow, byColumn;
        for (std::size_t f = 0; f < kMaskPeriod; ++f) {
            byRow[f] = Narrow<W>(patterns.byRow[mask][f]);
            byColumn[f] = Narrow<W>(patterns.byColumn[mask][f]);
        }
        int score = 0;
        long darkModules = 0;
        for (std::size_t k = 0; k < n; ++k) {
            // XOR inverts just the modules that the mask selects and that are free, so function
            // patterns take part in the score with their colours unchanged.
            const QrLine<W> row = rows[k] ^ (byRow[k % kMaskPeriod] & freeRows[k]);
            const QrLine<W> column = columns[k] ^ (byColumn[k % kMaskPeriod] & freeColumns[k]);
            score += QrLinePenalty(row, starts7, starts6) + QrLinePenalty(column, starts7, starts6);
            // Counting rows alone is enough, as each module lies in exactly one row.
            darkModules += row.count();
        }
        score += QrDarkProportionPenalty(darkModules, size);
        // The strict comparison keeps the earlier mask when two scores are equal.
        if (score < bestScore) {
            bestScore = score;
            bestMask = static_cast<int>(mask);
        }
    }
    return bestMask;
}

} // namespace

void QrMatrix::applyMask(int mask)
{
    // Reads the same tables as the scoring, so the result matches the candidate that was rated.
    // Applying one mask twice would undo it.
    const auto& byRow = Patterns().byRow[static_cast<std::size_t>(mask)];
    for (int i = 0; i < m_size; ++i) {
        const QrWideLine& inverted = byRow[static_cast<std::size_t>(i % kMaskPeriod)];
        for (int j = 0; j < m_size; ++j) {
            const std::size_t at = index(i, j);
            if (!m_reserved[at] && inverted.test(j))
                m_dark[at] ^= 1U;
        }
    }
}

int QrMatrix::lowestPenaltyMask() const
{
    // Sizes up to 64 fit into a single word per line, which saves the work on two empty ones.
    if (m_size <= 64)
        return LowestPenaltyMaskOf<1>(m_dark, m_reserved, m_size);
    return LowestPenaltyMaskOf<3>(m_dark, m_reserved, m_size);
}

void QrMatrix::writeFormatInformation(QrLevel level, int mask)
{
    const std::uint16_t word = QrFormatWord(level, mask);
    const int n = m_size;
    auto bitOf = [word](int k) { return ((word >> k) & 1U) != 0; };

    // First copy of the format word, around the top-left finder. It runs down column 8 and then
    // left along row 8, and bits 6 to 8 are placed singly to step over the timing lines.
    for (int k = 0; k <= 5; ++k)
        setFunction(k, 8, bitOf(k));
    setFunction(7, 8, bitOf(6));
    setFunction(8, 8, bitOf(7));
    setFunction(8, 7, bitOf(8));
    for (int k = 9; k <= 14; ++k)
        setFunction(8, 14 - k, bitOf(k));

    // Second copy: bits 0 to 7 run left from the right edge in row 8, bits 8 to 14 run down column
    // 8 from row n − 7 to the bottom.
    for (int k = 0; k <= 7; ++k)
        setFunction(8, n - 1 - k, bitOf(k));
    for (int k = 8; k <= 14; ++k)
        setFunction(n - 15 + k, 8, bitOf(k));
}

void QrMatrix::writeVersionInformation()
{
    // Smaller versions reserve no such areas, so writing there would destroy data modules.
    if (m_version < 7)
        return;
    const std::uint32_t word = QrVersionWord(m_version);
    const int n = m_size;
    for (int k = 0; k < 18; ++k) {
        const bool bit = ((word >> k) & 1U) != 0;
        // Three bits share each group k / 3. Bit 17 lands at (n − 9, 5) and, in the transposed
        // copy, at (5, n − 9).
        setFunction(n - 11 + k % 3, k / 3, bit);
        setFunction(k / 3, n - 11 + k % 3, bit);
    }
}
