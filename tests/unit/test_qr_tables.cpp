#include "qr/qrmatrix.h"
#include "qr/qrtables.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

// Remainder of the BCH division of `value` (already shifted) by `generator`.
std::uint32_t BchRemainder(std::uint32_t value, std::uint32_t generator)
{
    const int generatorTop = 31 - std::countl_zero(generator);
    for (int bit = 31 - std::countl_zero(value | 1U); bit >= generatorTop; --bit)
        if ((value >> bit) & 1U)
            value ^= generator << (bit - generatorTop);
    return value;
}

// Alignment centres from the regular spacing rule: evenly spaced (rounded up to an even
// step) from the last centre at size − 7 back towards 6; version 32 uses step 26.
std::vector<int> AlignmentCentresByRule(int version)
{
    if (version == 1)
        return {};
    const int count = version / 7 + 2;
    const int size = QrSymbolSize(version);
    const int step = version == 32 ? 26 : (size - 13 + 2 * count - 3) / (2 * count - 2) * 2;
    std::vector<int> centres(static_cast<std::size_t>(count));
    centres[0] = 6;
    for (int i = count - 1, pos = size - 7; i >= 1; --i, pos -= step)
        centres[static_cast<std::size_t>(i)] = pos;
    return centres;
}

// Data-area modules left over after the last codeword.
int RemainderBits(int version)
{
    if (version == 1 || (version >= 7 && version <= 13) || version >= 35)
        return 0;
    if (version <= 6)
        return 7;
    if (version >= 21 && version <= 27)
        return 4;
    return 3;
}

struct CapacityRow
{
    int version;
    int size;
    int total;
    int data[4];
    int blocks[4];
};

TEST(QrTables, CapacityRowsAsPublished)
{
    const CapacityRow rows[] = {
        // clang-format off
        {1, 21, 26, {19, 16, 13, 9}, {1, 1, 1, 1}},
        {2, 25, 44, {34, 28, 22, 16}, {1, 1, 1, 1}},
        {5, 37, 134, {108, 86, 62, 46}, {1, 2, 4, 4}},
        {9, 53, 292, {232, 182, 132, 100}, {2, 5, 8, 8}},
        {10, 57, 346, {274, 216, 154, 122}, {4, 5, 8, 8}},
        {40, 177, 3706, {2956, 2334, 1666, 1276}, {25, 49, 68, 81}},
        // clang-format on
    };
    for (const CapacityRow& row : rows) {
        SCOPED_TRACE(row.version);
        EXPECT_EQ(QrSymbolSize(row.version), row.size);
        EXPECT_EQ(QrTotalCodewords(row.version), row.total);
        for (int level = 0; level < 4; ++level) {
            EXPECT_EQ(QrDataCodewords(row.version, static_cast<QrLevel>(level)), row.data[level]);
            EXPECT_EQ(QrBlockCount(row.version, static_cast<QrLevel>(level)), row.blocks[level]);
        }
    }
}

// Every version's codeword total must match the modules its layout leaves for data, and
// every level must split its error correction evenly over blocks that are not empty and
// differ by at most one data codeword.
TEST(QrTables, CapacityAgreesWithLayoutForEveryVersion)
{
    for (int version = kQrMinVersion; version <= kQrMaxVersion; ++version) {
        SCOPED_TRACE(version);
        QrMatrix matrix(version);
        matrix.drawFunctionPatterns();
        int free = 0;
        for (int r = 0; r < matrix.size(); ++r)
            for (int c = 0; c < matrix.size(); ++c)
                free += matrix.reserved(r, c) ? 0 : 1;
        EXPECT_EQ(free, 8 * QrTotalCodewords(version) + RemainderBits(version));

        int previousData = QrTotalCodewords(version) + 1;
        for (int level = 0; level < 4; ++level) {
            const auto l = static_cast<QrLevel>(level);
            const int data = QrDataCodewords(version, l);
            const int blocks = QrBlockCount(version, l);
            const int ecc = QrTotalCodewords(version) - data;
            EXPECT_LT(data, previousData);
            EXPECT_EQ(ecc % blocks, 0);
            EXPECT_GE(data / blocks, 1);
            EXPECT_LE(ecc / blocks, 30);
            previousData = data;
        }
    }
}

TEST(QrTables, AlignmentCentresFollowSpacingRule)
{
    for (int version = kQrMinVersion; version <= kQrMaxVersion; ++version) {
        SCOPED_TRACE(version);
        const auto centres = QrAlignmentCentres(version);
        const std::vector<int> actual(centres.begin(), centres.end());
        EXPECT_EQ(actual, AlignmentCentresByRule(version));
    }
    const auto v7 = QrAlignmentCentres(7);
    EXPECT_EQ(std::vector<int>(v7.begin(), v7.end()), (std::vector<int>{6, 22, 38}));
}

TEST(QrTables, FormatWordsAreMaskedBchCodes)
{
    EXPECT_EQ(QrFormatWord(QrLevel::M, 0), 0b101010000010010);
    for (const QrLevel level : {QrLevel::L, QrLevel::M, QrLevel::Q, QrLevel::H})
        for (int mask = 0; mask < 8; ++mask) {
            const std::uint32_t data = static_cast<std::uint32_t>(QrLevelIndicator(level) * 8 + mask);
            const std::uint32_t expected = ((data << 10) | BchRemainder(data << 10, 0x537)) ^ 0x5412;
            EXPECT_EQ(QrFormatWord(level, mask), expected) << QrLevelLetter(level) << mask;
        }
}

TEST(QrTables, VersionWordsAreBchCodes)
{
    EXPECT_EQ(QrVersionWord(7), 0b000111110010010100U);
    for (int version = 7; version <= kQrMaxVersion; ++version) {
        const auto v = static_cast<std::uint32_t>(version);
        EXPECT_EQ(QrVersionWord(version), (v << 12) | BchRemainder(v << 12, 0x1F25)) << version;
    }
}

} // namespace
