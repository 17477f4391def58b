#include "qr/qrencoder.h"
#include "qr/qrtables.h"
#include "support/qrreader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct ReadBackCase
{
    std::string what;
    std::string input;
    int eccOption;
    int expectedVersion; // 0: not checked
};

std::vector<ReadBackCase> ModeMixCases()
{
    const std::pair<const char*, std::string> inputs[] = {
        {"numeric", "0123456789012345"},
        {"alphanumeric", "VITE M6 X 30 INOX A2 $%*+-./:"},
        {"lower case", "bullone esagonale zincato"},
        {"numeric inside bytes", "cod. 00012345678 scaffale b"},
        {"all three modes", "Codice ART-2024/0007 lotto 123456789 note: verificare"},
        {"short runs demoted", "AB12cd34EF5g"},
        {"accented UTF-8", "Perché è già così: più caffè, né tè! \xE2\x82\xAC 12,50"},
        {"binary bytes", std::string("\x00\x01\x7F\x80\xFE\xFF\x00zz", 9)},
        {"single character", "x"},
    };
    std::vector<ReadBackCase> cases;
    for (const auto& [what, input] : inputs)
        for (int ecc = 0; ecc <= 4; ++ecc)
            cases.push_back({std::string(what) + " ecc " + std::to_string(ecc), input, ecc, 0});
    return cases;
}

// The longest byte text that the automatic level fits into each version.
std::vector<ReadBackCase> VersionCases()
{
    std::vector<ReadBackCase> cases;
    for (int version = kQrMinVersion; version <= kQrMaxVersion; ++version) {
        const std::size_t length = static_cast<std::size_t>((8 * QrDataCodewords(version, QrLevel::L) - 20) / 8);
        std::string input;
        for (std::size_t i = 0; i < length; ++i)
            input.push_back(static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(version)) % 26));
        cases.push_back({"version " + std::to_string(version), input, 0, version});
    }
    // The estimate fills version 27-L exactly: no terminator in the stream.
    cases.push_back({"terminator dropped", std::string(1457, 'x') + std::string(15, '9'), 0, 27});
    return cases;
}

TEST(QrReadBack, DecoderReturnsTheSameBytes)
{
    std::vector<ReadBackCase> cases = ModeMixCases();
    const std::vector<ReadBackCase> versions = VersionCases();
    cases.insert(cases.end(), versions.begin(), versions.end());

    std::set<int> masksSeen;
    std::set<char> levelsSeen;
    for (const ReadBackCase& c : cases) {
        SCOPED_TRACE(c.what);
        TQrSymbolData symbol;
        symbol.QuietZone = 4;
        symbol.EccOption = c.eccOption;
        ASSERT_EQ(EncodeQr(symbol, {reinterpret_cast<const std::uint8_t*>(c.input.data()), c.input.size()}),
                  kQrEncodeOk);
        if (c.expectedVersion != 0) {
            EXPECT_EQ(symbol.Version, c.expectedVersion);
        }
        masksSeen.insert(symbol.Mask);
        levelsSeen.insert(symbol.Level);

        const std::optional<std::string> decoded = ReadQrSymbol(RenderModules(symbol, 3));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.input);
    }
    // Every mask and every level went through the independent decoder.
    EXPECT_EQ(masksSeen.size(), 8U);
    EXPECT_EQ(levelsSeen.size(), 4U);
}

} // namespace
