/*
 * Tests the VAT check digit and the table of office names separately. The validity check looks at
 * length, digits and check digit but not at the office, so numbers with offices 000, 103 and 999
 * count as valid here. Office names are then probed by hand-picked codes and by a sweep over every
 * three-digit code.
 */
#include "checks/vatnumber.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct VatCase
{
    const char* what;
    std::string number;
    bool valid;
};

// Check digits below were worked out by hand from the alternating-sum rule.
const VatCase kCases[] = {
    {"office 001", "12345670017", true},
    {"office 121", "12345671213", true},
    {"office 000 (check digit still right)", "12345670009", true},
    {"office 103 (check digit still right)", "12345671031", true},
    {"office 999 (check digit still right)", "12345679992", true},
    {"doubled digits above 4 add their two digits", "01928370012", true},
    {"sum multiple of 10, check digit 0", "12300000010", true},
    {"sum multiple of 10, any other check digit", "12300000015", false},
    {"all zeros", "00000000000", true},
    {"wrong check digit", "12345670018", false},
    {"10 digits", "1234567001", false},
    {"12 digits", "123456700170", false},
    {"letter inside", "12345A70017", false},
    {"blank inside", "1234567 017", false},
    {"empty", "", false},
};

TEST(VatNumber, JudgesEachCaseByItsCheckDigit)
{
    // For 12300000010 the odd places give 1 + 3 = 4 and the doubled even places 4 + 2 = 6. The sum
    // of 10 needs nothing added, so the check digit must be 0 and not 10.
    for (const auto& c : kCases)
        EXPECT_EQ(IsValidVatNumber(c.number), c.valid) << c.what << ": " << c.number;
}

TEST(VatNumber, EveryOtherCheckDigitIsWrong)
{
    // The first ten digits sum to 33: 16 from the odd places and 17 from the doubled even ones,
    // where 6 becomes 12 and counts as 1 + 2. Only 7 brings that to 40.
    for (char last = '0'; last <= '9'; ++last) {
        std::string number = "12345670017";
        number.back() = last;
        EXPECT_EQ(IsValidVatNumber(number), last == '7') << number;
    }
}

TEST(VatNumber, OfficeNames)
{
    // A code matches only as exactly three digits: "1", "01" and "0001" find nothing, although 001
    // is Torino.
    const struct
    {
        std::string code;
        std::string_view name;
    } cases[] = {
        {"001", "Torino"},
        {"040", "Forlì"},
        {"058", "Roma 1"},
        {"096", "Monza (Milano 2)"},
        {"099", "Chiavari (Genova 2)"},
        {"101", "Bologna 2"},
        {"102", "Napoli 2"},
        {"120", "Bologna 2"},
        {"121", "Napoli 2"},
        {"000", ""},
        {"103", ""},
        {"119", ""},
        {"122", ""},
        {"999", ""},
        {"1", ""},
        {"01", ""},
        {"0001", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VatOfficeName(c.code), c.name) << "code " << c.code;
}

TEST(VatNumber, OfficeTableRunsFrom001To102ThenHas120And121)
{
    int named = 0;
    for (int code = 0; code <= 999; ++code) {
        // Room for three digits and the terminating null; `%03d` pads 1 to "001", and the loop's
        // limit of 999 keeps the text within it.
        char text[4];
        std::snprintf(text, sizeof text, "%03d", code);
        const bool expected = (code >= 1 && code <= 102) || code == 120 || code == 121;
        EXPECT_EQ(!VatOfficeName(text).empty(), expected) << text;
        named += VatOfficeName(text).empty() ? 0 : 1;
    }
    // 102 codes in the run plus 120 and 121 make 104.
    EXPECT_EQ(named, 104);
}

} // namespace
