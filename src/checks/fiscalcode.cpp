#include "checks/fiscalcode.h"

#include <array>

namespace {

constexpr std::size_t kFiscalCodeLength = 16;

// Values of the characters '0'..'Z' at odd positions (1st, 3rd, ... 15th).
// The seven punctuation characters between '9' and 'A' are worth 0.
constexpr std::array<int, 'Z' - '0' + 1> kOddValues = {
    1,  0,  5, 7, 9, 13, 15, 17, 19, 21,             // 0-9
    0,  0,  0, 0, 0, 0,  0,                          // : ; < = > ? @
    1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18, // A-M
    20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23, // N-Z
};

// Values of the characters '0'..'Z' at even positions (2nd, 4th, ... 14th).
constexpr std::array<int, 'Z' - '0' + 1> kEvenValues = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,              // 0-9
    0,  0,  0,  0,  0,  0,  0,                          // : ; < = > ? @
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, // A-M
    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, // N-Z
};

bool InValueRange(char c)
{
    return c >= '0' && c <= 'Z';
}

} // namespace

bool IsValidFiscalCode(std::string_view code)
{
    if (code.size() != kFiscalCodeLength)
        return false;

    int sum = 0;
    for (std::size_t i = 0; i + 1 < kFiscalCodeLength; ++i) {
        const char c = code[i];
        // The tables give no value to anything else (lower case, punctuation
        // outside the range, bytes of non-ASCII characters): such a code is wrong.
        if (!InValueRange(c))
            return false;
        const bool oddPosition = (i % 2) == 0; // position i + 1 is odd
        sum += oddPosition ? kOddValues[c - '0'] : kEvenValues[c - '0'];
    }
    const char checkLetter = static_cast<char>('A' + sum % 26);
    return code[kFiscalCodeLength - 1] == checkLetter;
}
