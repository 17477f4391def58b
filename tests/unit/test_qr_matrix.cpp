/*
 * Checks the drawn QR symbol module by module: the mask penalty, the fixed patterns, the format
 * and version words, and the choice of mask. Small grids with hand-worked sums test the penalty
 * alone, and a bare QrMatrix tests the patterns. The other tests encode a text with EncodeQr and
 * read the finished modules back. The mask test relies on the earlier parts, since it rebuilds all
 * eight candidates from one symbol and scores them with the same penalty function.
 */
#include "qr/qrencoder.h"
#include "qr/qrmaskpenalty.h"
#include "qr/qrmatrix.h"
#include "qr/qrtables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Option 0 leaves the error correction level to the encoder. A failed encoding is reported but the
// symbol is still returned, so later checks may fail in its wake.
TQrSymbolData Encode(const std::string& text, int eccOption = 0)
{
    TQrSymbolData symbol;
    symbol.QuietZone = 4;
    symbol.EccOption = eccOption;
    const int result = EncodeQr(symbol, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    EXPECT_EQ(result, kQrEncodeOk);
    return symbol;
}

// Rows of '#' (dark) and '.' (light).
std::vector<std::uint8_t> Grid(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> modules;
    for (const std::string& row : rows)
        for (char c : row)
            modules.push_back(c == '#' ? 1 : 0);
    return modules;
}

struct PenaltyCase
{
    const char* what;
    std::vector<std::string> rows;
    int expected;
};

TEST(QrMatrix, MaskPenaltyOfSmallGrids)
{
    // The sums have three parts. A run of n equal modules longer than five adds n + 3, so 7 gives
    // 10 and 13 gives 16. A #.###.# window adds 40. Each full step of 5 % between the dark share
    // and one half adds 10: with 9 of 13 dark, 69 % is three steps, 30 points.
    const PenaltyCase cases[] = {
        // 14 lines with a run of 7 (10 each); 0 % dark is 10 steps of 5 from one half.
        {"all light", std::vector<std::string>(7, "......."), 14 * 10 + 100},
        // Every row is a finder-like window (40 each, overlapping margins not needed);
        // the columns are runs of 7; 35 of 49 dark is 71 %, four steps.
        {"finder-like rows", std::vector<std::string>(7, "#.###.#"), 7 * 40 + 7 * 10 + 40},
        {"checkerboard", {"#.#.#.#", ".#.#.#.", "#.#.#.#", ".#.#.#.", "#.#.#.#", ".#.#.#.", "#.#.#.#"}, 0},
        // A run of 6 adds 9, a run of 5 nothing; 37 of 64 dark is 57 %, one step.
        {"runs of six and five",
         {"######.#", ".#.#.#.#", "#.#.#.#.", "#####.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#."},
         9 + 10},
        // Two overlapping windows in every row; columns are runs of 13 (16 each); 69 % dark.
        {"overlapping windows in rows", std::vector<std::string>(13, "#.###.#.###.#"), 13 * 80 + 13 * 16 + 30},
        // The same grid turned: the windows are found in the columns.
        {"overlapping windows in columns",
         {"#############", ".............", "#############", "#############", "#############", ".............",
          "#############", ".............", "#############", "#############", "#############", ".............",
          "#############"},
         13 * 80 + 13 * 16 + 30},
    };
    for (const PenaltyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int size = static_cast<int>(c.rows.size());
        EXPECT_EQ(QrMaskPenalty(Grid(c.rows), size), c.expected);
    }
}

TEST(QrMatrix, FunctionPatternsByVersion)
{
    // Version 1: no alignment pattern; version 2: one at (18, 18); version 7: six.
    struct Case
    {
        int version;
        int alignmentPatterns;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{7, 6}, Case{40, 46}}) {
        SCOPED_TRACE(c.version);
        QrMatrix m(c.version);
        m.drawFunctionPatterns();
        const int n = m.size();
        int patterns = 0;
        // Coordinates are paired with each other, and three of the pairs fall on finders, where no
        // alignment pattern is drawn. Version 40 has 7 coordinates, so 7 × 7 − 3 = 46.
        const auto centres = QrAlignmentCentres(c.version);
        for (int y : centres)
            for (int x : centres) {
                // A pattern: dark centre, light ring, dark outer ring, all reserved.
                const bool isPattern = m.dark(y, x) && !m.dark(y - 1, x) && !m.dark(y, x + 1) && m.dark(y - 2, x - 2) &&
                                       m.dark(y + 2, x + 2) && m.reserved(y + 2, x - 2) && (y > 8 || x > 8);
                patterns += isPattern ? 1 : 0;
            }
        EXPECT_EQ(patterns, c.alignmentPatterns);
        // Finder corners, separators, timing and the dark module.
        EXPECT_TRUE(m.dark(0, 0) && m.dark(0, n - 1) && m.dark(n - 1, 0));
        EXPECT_FALSE(m.dark(7, 7) || m.dark(7, n - 8) || m.dark(n - 8, 7));
        EXPECT_TRUE(m.dark(6, 8) && !m.dark(6, 9) && m.dark(8, 6) && !m.dark(9, 6));
        EXPECT_TRUE(m.dark(n - 8, 8) && m.reserved(n - 8, 8));
        // Row or column n - 11 is the first of the three beside a finder that hold version
        // information, which exists from version 7 on.
        EXPECT_EQ(m.reserved(n - 11, 0), c.version >= 7);
        EXPECT_EQ(m.reserved(0, n - 11), c.version >= 7);
    }
}

// Format bits k of both copies, read back from the finished symbol.
std::pair<int, int> ReadFormatCopies(const TQrSymbolData& s)
{
    const int n = s.Size;
    int first = 0;
    int second = 0;
    auto put = [](int& word, int k, bool dark) { word |= (dark ? 1 : 0) << k; };
    // The first copy goes down column 8, then left along row 8. Row 6 and column 6 belong to the
    // timing patterns, so the bits at the corner are read singly and bit 6 comes from row 7.
    for (int k = 0; k <= 5; ++k)
        put(first, k, s.isDark(k, 8));
    put(first, 6, s.isDark(7, 8));
    put(first, 7, s.isDark(8, 8));
    put(first, 8, s.isDark(8, 7));
    for (int k = 9; k <= 14; ++k)
        put(first, k, s.isDark(8, 14 - k));
    // Bits 0 to 7 go left from the right edge of row 8, and bits 8 to 14 go down column 8 from row
    // n - 7. The module at row n - 8 is the fixed dark one and not part of the word.
    for (int k = 0; k <= 7; ++k)
        put(second, k, s.isDark(8, n - 1 - k));
    for (int k = 8; k <= 14; ++k)
        put(second, k, s.isDark(n - 15 + k, 8));
    return {first, second};
}

TEST(QrMatrix, FormatAndVersionInformationInBothCopies)
{
    struct Case
    {
        std::string text;
        int version;
        QrLevel level;
    };
    const Case cases[] = {
        {std::string(20, 'a'), 2, QrLevel::M},
        {std::string(150, 'b'), 7, QrLevel::L},
        {std::string(1400, 'c'), 27, QrLevel::L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const TQrSymbolData s = Encode(c.text);
        ASSERT_EQ(s.Version, c.version);
        ASSERT_EQ(s.Level, QrLevelLetter(c.level));
        const auto [first, second] = ReadFormatCopies(s);
        EXPECT_EQ(first, QrFormatWord(c.level, s.Mask));
        EXPECT_EQ(second, QrFormatWord(c.level, s.Mask));
        if (c.version < 7)
            continue;
        const int n = s.Size;
        std::uint32_t bottomLeft = 0;
        std::uint32_t topRight = 0;
        // The two blocks are mirror images, with row and column swapped. Bit 4, for example, lies
        // at (n - 10, 1) and at (1, n - 10).
        for (int k = 0; k < 18; ++k) {
            bottomLeft |= static_cast<std::uint32_t>(s.isDark(n - 11 + k % 3, k / 3)) << k;
            topRight |= static_cast<std::uint32_t>(s.isDark(k / 3, n - 11 + k % 3)) << k;
        }
        EXPECT_EQ(bottomLeft, QrVersionWord(c.version));
        EXPECT_EQ(topRight, QrVersionWord(c.version));
    }
}

TEST(QrMatrix, ChosenMaskHasLowestPenaltyAndLowestNumberOnTies)
{
    for (const std::string& text : {std::string("Vite M6 inox"), std::string(40, '7'), std::string(300, 'q')}) {
        SCOPED_TRACE(text);
        const TQrSymbolData s = Encode(text);
        // Rebuild the placed matrix by undoing the chosen mask and the information words.
        QrMatrix reference(s.Version);
        reference.drawFunctionPatterns();
        std::vector<int> scores;
        for (int mask = 0; mask < 8; ++mask) {
            std::vector<std::uint8_t> candidate = s.Modules;
            for (int r = 0; r < s.Size; ++r)
                for (int c = 0; c < s.Size; ++c) {
                    auto& module = candidate[static_cast<std::size_t>(r) * static_cast<std::size_t>(s.Size) +
                                             static_cast<std::size_t>(c)];
                    if (!reference.reserved(r, c)) {
                        // The module already carries the chosen mask, so changing to another flips
                        // it only where the two disagree. Where both invert or neither does, it
                        // stays.
                        if (QrMaskInverts(s.Mask, r, c) != QrMaskInverts(mask, r, c))
                            module ^= 1U;
                    } else {
                        // Reserved modules go back to the bare function patterns, so the scores
                        // are taken without the format and version words.
                        module = reference.dark(r, c) ? 1 : 0;
                    }
                }
            scores.push_back(QrMaskPenalty(candidate, s.Size));
        }
        // min_element returns the first of equal minima, so on a tie the lowest mask number is
        // expected.
        const auto best = std::min_element(scores.begin(), scores.end());
        EXPECT_EQ(s.Mask, best - scores.begin());
    }
}

} // namespace
