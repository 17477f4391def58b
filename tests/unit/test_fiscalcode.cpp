/*
 * Checks IsValidFiscalCode against a table of accepted and refused codes, then tries wrong last
 * characters on three valid ones. Both tests rest on the same rule: the first 15 characters
 * determine a single check letter.
 */
#include "checks/fiscalcode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FiscalCodeCase
{
    const char* what;
    // Holds UTF-8 bytes, so an accented letter counts twice: the row with 15 characters and one À
    // has the right length of 16 and must be refused for its content.
    std::string code;
    bool valid;
};

// Check letters below were worked out by hand from the odd/even value tables.
const FiscalCodeCase kCases[] = {
    {"ordinary code", "RSSMRA85T10A562S", true},
    {"woman, late birth day", "BNCLCU75D45F205T", true},
    {"born in 2001", "MRTNNA01S52L219O", true},
    {"check letter gives sum mod 26 = 7", "VRDGPP80A01H501U", true},
    {"every digit replaced by a letter", "RSSMRAURTMLARSNL", true},
    {"odd-position letters at the top of the table", "XXXYYY99Z99Z999S", true},
    {"punctuation between 9 and A is worth 0", "BNCLCU75D45F20:G", true},
    {"same code with the real digit instead of ':'", "BNCLCU75D45F20:T", false},
    {"lower case is not accepted as typed", "rssmra85t10a562s", false},
    {"lower case check letter", "RSSMRA85T10A562s", false},
    {"hyphen lies outside the value range", "RSSMRA85-10A562S", false},
    {"slash lies outside the value range", "RSSMRA85T10/562S", false},
    {"blank inside the code", "RSSMRA85 10A562S", false},
    {"accented letter: 16 characters, 17 bytes", "RSSMRÀ85T10A562S", false},
    {"accented letter fitting in 16 bytes", "RSSMRÀ5T10A562S", false},
    {"15 characters", "RSSMRA85T10A562", false},
    {"17 characters", "RSSMRA85T10A562SX", false},
    {"empty", "", false},
};

TEST(FiscalCode, JudgesEachCaseByItsCheckLetter)
{
    // In the ':' rows, the real digit 5 is worth 13 at that odd position and ':' is worth 0, so
    // the check letter moves from T (19) to G (6).
    for (const auto& c : kCases)
        EXPECT_EQ(IsValidFiscalCode(c.code), c.valid) << c.what << ": " << c.code;
}

TEST(FiscalCode, EveryOtherLastCharacterIsWrong)
{
    const std::string valid[] = {"RSSMRA85T10A562S", "RSSMRAURTMLARSNL", "MRTNNA01S52L219O"};
    for (const auto& code : valid) {
        // Runs through the ASCII characters from '0' to 'Z', including the punctuation between '9'
        // and 'A': 43 in all, 42 of them wrong for each code.
        for (char last = '0'; last <= 'Z'; ++last) {
            if (last == code.back())
                continue;
            std::string wrong = code;
            wrong.back() = last;
            EXPECT_FALSE(IsValidFiscalCode(wrong)) << wrong;
        }
    }
}

} // namespace
