#include "qr/qrdatacodewords.h"
#include "qr/qrencoder.h"
#include "qr/qrreedsolomon.h"
#include "qr/qrsegments.h"
#include "qr/qrtables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Codewords = std::vector<std::uint8_t>;

std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Codewords DataCodewords(const std::string& text, int version, int dataCodewords)
{
    const auto segments = SplitQrSegments(Bytes(text));
    return BuildQrDataCodewords(Bytes(text), segments, version, dataCodewords);
}

// Evaluates a polynomial given highest power first at x.
std::uint8_t Evaluate(const Codewords& poly, std::uint8_t x)
{
    std::uint8_t value = 0;
    for (std::uint8_t c : poly)
        value = static_cast<std::uint8_t>(QrGfMultiply(value, x) ^ c);
    return value;
}

struct DataCase
{
    const char* what;
    std::string input;
    int version;
    int dataCodewords;
    Codewords expected;
};

TEST(QrCodewords, DataStreamTerminatorAndPadding)
{
    const DataCase cases[] = {
        // Numeric groups of 012, 345, 67; terminator, then pads 236/17 alternately.
        {"numeric with pads",
         "01234567",
         1,
         16,
         {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11}},
        // Pairs AC = 462, -4 = 1849, 2X = 123 after a 9-bit count; 46 bits, terminator, zeros.
        {"alphanumeric pairs", "AC-42X", 1, 9, {0x20, 0x31, 0xCE, 0xE7, 0x21, 0xEC, 0x00, 0xEC, 0x11}},
        {"byte mode", "ab", 1, 5, {0x40, 0x26, 0x16, 0x20, 0xEC}},
        // Version 10 widens the byte count field to 16 bits.
        {"wide count field", "abc", 10, 6, {0x40, 0x00, 0x36, 0x16, 0x26, 0x30}},
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Codewords actual = DataCodewords(c.input, c.version, c.dataCodewords);
        EXPECT_EQ(actual, c.expected);
    }
}

TEST(QrCodewords, TerminatorDroppedWhenStreamFillsCapacity)
{
    // Mode 0001, count 34 in 10 bits, eleven groups of 999 and a last digit 7: 128 bits.
    const Codewords actual = DataCodewords(std::string(33, '9') + '7', 1, 16);
    ASSERT_EQ(actual.size(), 16U);
    EXPECT_EQ(actual.back(), 0x77); // the last four bits of 999, then the digit 7
    EXPECT_EQ(std::count(actual.begin(), actual.end(), 0xEC), 0);
}

TEST(QrCodewords, EstimateEqualToCapacityDropsTerminatorEndToEnd)
{
    // At versions 27–40 the real count fields are the widest ones, so the stream is
    // exactly the estimate: 1457 bytes + 15 digits = 11744 bits = 8 × 1468 (27-L).
    const std::string text = std::string(1457, 'x') + std::string(15, '9');
    const auto segments = SplitQrSegments(Bytes(text));
    ASSERT_EQ(QrEstimateBits(segments), 8L * QrDataCodewords(27, QrLevel::L));
    ASSERT_EQ(ChooseQrVersion(QrEstimateBits(segments), 0), (QrVersionChoice{27, QrLevel::L}));
    const Codewords data = BuildQrDataCodewords(Bytes(text), segments, 27, 1468);
    // Five groups of 999 end the stream: the last codeword holds data bits only.
    EXPECT_EQ(data.back(), 0xE7);
}

TEST(QrCodewords, ReedSolomonOfKnownBlock)
{
    const Codewords data = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                            0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
    EXPECT_EQ(QrErrorCorrection(data, 10), (Codewords{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
    EXPECT_EQ(QrGeneratorPolynomial(7), (Codewords{1, 127, 122, 154, 164, 11, 68, 117}));
}

// A block followed by its error correction is a multiple of the generator: it vanishes
// at every root α^0 … α^(c−1).
TEST(QrCodewords, CodewordBlocksVanishAtGeneratorRoots)
{
    for (const int ecc : {7, 10, 18, 22, 30}) {
        SCOPED_TRACE(ecc);
        Codewords block(static_cast<std::size_t>(ecc + 5));
        std::iota(block.begin(), block.end(), std::uint8_t{3});
        const Codewords correction = QrErrorCorrection(block, ecc);
        ASSERT_EQ(correction.size(), static_cast<std::size_t>(ecc));
        block.insert(block.end(), correction.begin(), correction.end());
        std::uint8_t root = 1;
        for (int i = 0; i < ecc; ++i, root = QrGfMultiply(root, 2))
            EXPECT_EQ(Evaluate(block, root), 0) << "root " << i;
    }
    EXPECT_EQ(QrErrorCorrection(Codewords(19, 0), 7), Codewords(7, 0));
}

TEST(QrCodewords, BlocksOfVersion5QInterleaved)
{
    // 62 data codewords: blocks of 15, 15, 16, 16 with 18 error correction codewords each.
    Codewords data(62);
    std::iota(data.begin(), data.end(), std::uint8_t{0});
    const Codewords out = QrInterleave(data, QrBlockCount(5, QrLevel::Q), QrTotalCodewords(5));
    ASSERT_EQ(out.size(), 134U);

    const int starts[] = {0, 15, 30, 46};
    for (int j = 0; j < 15; ++j)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(out[static_cast<std::size_t>(4 * j + b)], starts[b] + j);
    EXPECT_EQ(out[60], 45);
    EXPECT_EQ(out[61], 61);

    for (int b = 0; b < 4; ++b) {
        const auto block =
            std::span<const std::uint8_t>(data).subspan(static_cast<std::size_t>(starts[b]), b < 2 ? 15 : 16);
        const Codewords ecc = QrErrorCorrection(block, 18);
        for (int j = 0; j < 18; ++j)
            EXPECT_EQ(out[static_cast<std::size_t>(62 + 4 * j + b)], ecc[static_cast<std::size_t>(j)]);
    }
}

TEST(QrCodewords, SingleBlockKeepsDataThenCorrection)
{
    Codewords data(19);
    std::iota(data.begin(), data.end(), std::uint8_t{1});
    const Codewords out = QrInterleave(data, 1, 26);
    const Codewords ecc = QrErrorCorrection(data, 7);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    EXPECT_TRUE(std::equal(ecc.begin(), ecc.end(), out.begin() + 19));
}

} // namespace
