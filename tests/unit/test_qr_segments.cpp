#include "qr/qrencoder.h"
#include "qr/qrsegments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr QrMode N = QrMode::Numeric;
constexpr QrMode A = QrMode::Alphanumeric;
constexpr QrMode B = QrMode::Byte;

struct SegmentCase
{
    std::string input;
    std::vector<QrSegment> segments;
    long estimate;
};

TEST(QrSegments, SplitsAndEstimates)
{
    const SegmentCase cases[] = {
        // clang-format off
        {"ABC", {{B, 0, 3}}, 20 + 24},
        {"123456", {{N, 0, 6}}, 18 + 20},
        {"12345", {{B, 0, 5}}, 20 + 40},
        {"AB12CD", {{A, 0, 6}}, 17 + 33},
        {"Abcd 12345678", {{B, 0, 5}, {N, 5, 8}}, 20 + 40 + 18 + 27},
        {"ABCDEFG", {{A, 0, 7}}, 17 + 33 + 6},
        {"ab12345678cd", {{B, 0, 2}, {N, 2, 8}, {B, 10, 2}}, 20 + 16 + 18 + 27 + 20 + 16},
        // clang-format on
        // Digits joined to capitals make an alphanumeric run long enough to stay.
        // clang-format off
        {"1234567ABCDEF", {{N, 0, 7}, {A, 7, 6}}, 18 + 24 + 17 + 33},
        {"x12345 ABC", {{B, 0, 1}, {A, 1, 9}}, 20 + 8 + 17 + 50},
        {"caf\xC3\xA8", {{B, 0, 5}}, 20 + 40},
        {"1", {{B, 0, 1}}, 28},
        // clang-format on
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.input);
        const std::vector<QrSegment> segments = SplitQrSegments(Bytes(c.input));
        EXPECT_EQ(segments, c.segments);
        EXPECT_EQ(QrEstimateBits(segments), c.estimate);
    }
}

struct ChoiceCase
{
    const char* what;
    long estimate;
    int eccOption;
    std::optional<QrVersionChoice> expected;
};

TEST(QrSegments, ChoosesVersionAndRaisesLevel)
{
    const ChoiceCase cases[] = {
        {"20 lower-case bytes", 180, 0, QrVersionChoice{2, QrLevel::M}},
        {"250-byte description", 2020, 0, QrVersionChoice{10, QrLevel::L}},
        {"equality fits", 152, 1, QrVersionChoice{1, QrLevel::L}},
        {"one bit over version 1", 153, 1, QrVersionChoice{2, QrLevel::Q}},
        {"H asked on a short text", 100, 4, QrVersionChoice{2, QrLevel::H}},
        {"L asked on the same text", 100, 1, QrVersionChoice{1, QrLevel::Q}},
        {"out-of-range option acts as automatic", 180, 9, QrVersionChoice{2, QrLevel::M}},
        {"2953 bytes", 23644, 0, QrVersionChoice{40, QrLevel::L}},
        {"2954 bytes", 23652, 0, std::nullopt},
        {"too long for Q", 8 * 1666 + 1, 3, std::nullopt},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseQrVersion(c.estimate, c.eccOption), c.expected);
    }
}

TEST(QrSegments, TooLongInputFailsWithoutSymbol)
{
    for (const std::size_t length : {std::size_t{2953}, std::size_t{2954}}) {
        TQrSymbolData symbol;
        symbol.QuietZone = 4;
        const std::string text(length, 'x');
        const int result = EncodeQr(symbol, Bytes(text));
        if (length == 2953) {
            EXPECT_EQ(result, kQrEncodeOk);
            EXPECT_EQ(symbol.Size, 177);
            EXPECT_TRUE(symbol.ErrorText.empty());
        } else {
            EXPECT_EQ(result, kQrEncodeTooLong);
            EXPECT_EQ(symbol.Size, 0);
            EXPECT_TRUE(symbol.Modules.empty());
            EXPECT_EQ(symbol.ErrorText, "Input too long for selected error correction level");
        }
    }
}

} // namespace
