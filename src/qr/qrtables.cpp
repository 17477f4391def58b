/*
 * Answers lookups about QR symbols by version and error correction level from constant tables:
 * size, codewords, blocks, alignment centres, format and version words. Versions count from 1 and
 * the tables from 0, so the lookups by version go through VersionIndex, except QrVersionWord,
 * whose table begins at version 7. The two tables with a row per level take the numeric value of
 * QrLevel as the row, while the format words use the indicator from QrLevelIndicator, which has
 * another order. No state changes here, and valid arguments are the caller's duty, checked by
 * assertions at most.
 */
#include "qr/qrtables.h"

#include <array>
#include <cassert>

namespace {

// Data and error correction codewords together: version 1 has 26, of which level L uses 19 for
// data, leaving 7 for correction.
constexpr std::array<std::uint16_t, 40> kTotalCodewords = {26,   44,   70,   100,  134,  172,  196,  242,  292,  346,
                                                           404,  466,  532,  581,  655,  733,  815,  901,  991,  1085,
                                                           1156, 1258, 1364, 1474, 1588, 1706, 1828, 1921, 2051, 2185,
                                                           2323, 2465, 2611, 2761, 2876, 3034, 3196, 3362, 3532, 3706};

// Data codewords per version, one row per level L, M, Q, H.
constexpr std::array<std::array<std::uint16_t, 40>, 4> kDataCodewords = {{
    {19,   34,   55,   80,   108,  136,  156,  194,  232,  274,  324,  370,  428,  461,
     523,  589,  647,  721,  795,  861,  932,  1006, 1094, 1174, 1276, 1370, 1468, 1531,
     1631, 1735, 1843, 1955, 2071, 2191, 2306, 2434, 2566, 2702, 2812, 2956},
    {16,   28,   44,   64,   86,   108,  124,  154,  182,  216,  254,  290,  334,  365,
     415,  453,  507,  563,  627,  669,  714,  782,  860,  914,  1000, 1062, 1128, 1193,
     1267, 1373, 1455, 1541, 1631, 1725, 1812, 1914, 1992, 2102, 2216, 2334},
    {13,  22,  34,  48,  62,  76,  88,  110, 132, 154, 180,  206,  244,  261,  295,  325,  367,  397,  445,  485,
     512, 568, 614, 664, 718, 754, 808, 871, 911, 985, 1033, 1115, 1171, 1231, 1286, 1354, 1426, 1502, 1582, 1666},
    {9,   16,  26,  36,  46,  60,  66,  86,  100, 122, 140, 158, 180, 197, 223, 253,  283,  313,  341,  385,
     406, 442, 464, 514, 538, 596, 628, 661, 701, 745, 793, 845, 901, 961, 986, 1054, 1096, 1142, 1222, 1276},
}};

// Error correction blocks per version, one row per level L, M, Q, H.
constexpr std::array<std::array<std::uint8_t, 40>, 4> kBlockCounts = {{
    {1, 1, 1, 1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7,  8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
}};

// Alignment centres, zero-terminated, per version.
constexpr std::array<std::array<std::uint8_t, 7>, 40> kAlignmentCentres = {{
    {},
    {6, 18},
    {6, 22},
    {6, 26},
    {6, 30},
    {6, 34},
    {6, 22, 38},
    {6, 24, 42},
    {6, 26, 46},
    {6, 28, 50},
    {6, 30, 54},
    {6, 32, 58},
    {6, 34, 62},
    {6, 26, 46, 66},
    {6, 26, 48, 70},
    {6, 26, 50, 74},
    {6, 30, 54, 78},
    {6, 30, 56, 82},
    {6, 30, 58, 86},
    {6, 34, 62, 90},
    {6, 28, 50, 72, 94},
    {6, 26, 50, 74, 98},
    {6, 30, 54, 78, 102},
    {6, 28, 54, 80, 106},
    {6, 32, 58, 84, 110},
    {6, 30, 58, 86, 114},
    {6, 34, 62, 90, 118},
    {6, 26, 50, 74, 98, 122},
    {6, 30, 54, 78, 102, 126},
    {6, 26, 52, 78, 104, 130},
    {6, 30, 56, 82, 108, 134},
    {6, 34, 60, 86, 112, 138},
    {6, 30, 58, 86, 114, 142},
    {6, 34, 62, 90, 118, 146},
    {6, 30, 54, 78, 102, 126, 150},
    {6, 24, 50, 76, 102, 128, 154},
    {6, 28, 54, 80, 106, 132, 158},
    {6, 32, 58, 84, 110, 136, 162},
    {6, 26, 54, 82, 110, 138, 166},
    {6, 30, 58, 86, 114, 142, 170},
}};

// Indexed by level indicator × 8 + mask.
constexpr std::array<std::uint16_t, 32> kFormatWords = {0x5412, 0x5125, 0x5e7c, 0x5b4b, 0x45f9, 0x40ce, 0x4f97, 0x4aa0,
                                                        0x77c4, 0x72f3, 0x7daa, 0x789d, 0x662f, 0x6318, 0x6c41, 0x6976,
                                                        0x1689, 0x13be, 0x1ce7, 0x19d0, 0x0762, 0x0255, 0x0d0c, 0x083b,
                                                        0x355f, 0x3068, 0x3f31, 0x3a06, 0x24b4, 0x2183, 0x2eda, 0x2bed};

// Versions 7 to 40.
constexpr std::array<std::uint32_t, 34> kVersionWords = {
    0x07c94, 0x085bc, 0x09a99, 0x0a4d3, 0x0bbf6, 0x0c762, 0x0d847, 0x0e60d, 0x0f928, 0x10b78, 0x1145d, 0x12a17,
    0x13532, 0x149a6, 0x15683, 0x168c9, 0x177ec, 0x18ec4, 0x191e1, 0x1afab, 0x1b08e, 0x1cc1a, 0x1d33f, 0x1ed75,
    0x1f250, 0x209d5, 0x216f0, 0x228ba, 0x2379f, 0x24b0b, 0x2542e, 0x26a64, 0x27541, 0x28c69};

// The assertion vanishes when NDEBUG is defined; version 0 would then wrap to a huge index and
// read outside the tables.
std::size_t VersionIndex(int version)
{
    assert(version >= kQrMinVersion && version <= kQrMaxVersion);
    return static_cast<std::size_t>(version - 1);
}

} // namespace

// The indicator is not the enum value: L is 0 in QrLevel but 1 here, M the reverse. Swapping the
// two would pick another level's format word. The final return covers a value that is none of the
// four enumerators and treats it as L.
int QrLevelIndicator(QrLevel level)
{
    switch (level) {
    case QrLevel::L:
        return 1;
    case QrLevel::M:
        return 0;
    case QrLevel::Q:
        return 3;
    case QrLevel::H:
        return 2;
    }
    return 1;
}

// The letters must stay in the order of the QrLevel values, since the value itself is the index.
char QrLevelLetter(QrLevel level)
{
    static constexpr char kLetters[] = {'L', 'M', 'Q', 'H'};
    return kLetters[static_cast<int>(level)];
}

// Each version adds four modules per side: version 1 gives 21, version 40 gives 177.
int QrSymbolSize(int version)
{
    return 17 + 4 * version;
}

int QrTotalCodewords(int version)
{
    return kTotalCodewords[VersionIndex(version)];
}

// Level M of version 7 reads row 1, column 6: 124 data codewords.
int QrDataCodewords(int version, QrLevel level)
{
    return kDataCodewords[static_cast<std::size_t>(level)][VersionIndex(version)];
}

// The data codewords need not divide evenly among the blocks: version 5 at level Q has 62 for 4
// blocks, so two hold 15 and two hold 16.
int QrBlockCount(int version, QrLevel level)
{
    return kBlockCounts[static_cast<std::size_t>(level)][VersionIndex(version)];
}

// Counts the entries before the first zero: version 7 gives 6, 22, 38. Version 1 has zeros alone
// and gives an empty span. Version 40 fills the whole row with no terminator, so the size test
// must come before the read. The span points into the constant table and stays valid for the whole
// run.
std::span<const std::uint8_t> QrAlignmentCentres(int version)
{
    const auto& row = kAlignmentCentres[VersionIndex(version)];
    std::size_t count = 0;
    while (count < row.size() && row[count] != 0)
        ++count;
    return {row.data(), count};
}

// Level L with mask 3 gives 1 × 8 + 3 = 11, the word 0x789d; level M with mask 0 gives entry 0,
// 0x5412.
std::uint16_t QrFormatWord(QrLevel level, int mask)
{
    assert(mask >= 0 && mask < 8);
    return kFormatWords[static_cast<std::size_t>(QrLevelIndicator(level)) * 8 + static_cast<std::size_t>(mask)];
}

// Smaller versions carry no version word, so the caller must ask from version 7 on; version 7
// reads entry 0, 0x07c94.
std::uint32_t QrVersionWord(int version)
{
    assert(version >= 7 && version <= kQrMaxVersion);
    return kVersionWords[static_cast<std::size_t>(version - 7)];
}
