/*
 * Runs tables of typed codes through the fiscal code and VAT number checks and compares the
 * verdicts. Both checks judge length before content, and the accented rows pin that length to
 * UTF-8 bytes, not characters. Verdicts are compared as text through `Name`, so a failure prints
 * words instead of enum numbers.
 */
#include "checks/taxchecks.h"

#include <gtest/gtest.h>

namespace {

const char* Name(TaxCheck check)
{
    // With no default label, compilers that warn about unhandled enumerators can point here when a
    // verdict is added.
    switch (check) {
    case TaxCheck::WrongLength:
        return "wrong length";
    case TaxCheck::Invalid:
        return "invalid";
    case TaxCheck::Valid:
        return "valid";
    }
    return "?";
}

TEST(CheckFiscalCode, LengthFirstThenCheckLetter)
{
    const struct
    {
        const char* typed;
        TaxCheck expected;
    } cases[] = {
        {"RSSMRA85T10A562S", TaxCheck::Valid},
        {"rssmra85t10a562s", TaxCheck::Valid}, // typed letters count in capitals
        {"RSSMRA85T10A562X", TaxCheck::Invalid},
        {"RSSMRA85 10A562S", TaxCheck::Invalid},
        {"RSSMRÀ5T10A562S", TaxCheck::Invalid},      // 15 characters in 16 bytes: judged, and wrong
        {"RSSMRÀ85T10A562S", TaxCheck::WrongLength}, // 16 characters in 17 bytes
        {"RSSMRA85T10A562", TaxCheck::WrongLength},
        {"RSSMRA85T10A562SX", TaxCheck::WrongLength},
        {"", TaxCheck::WrongLength},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Name(CheckFiscalCode(QString::fromUtf8(c.typed))), Name(c.expected)) << c.typed;
}

TEST(CheckVatNumber, LengthThenCheckDigitThenOffice)
{
    // Digits 8 to 10 hold the office and digit 11 the check digit: 12345670405 has office 040,
    // Forlì, and check digit 5. A number that is refused must come back with an empty office, even
    // when its office digits are good, as in 12345670018.
    const struct
    {
        const char* typed;
        TaxCheck expected;
        const char* office;
    } cases[] = {
        {"12345670017", TaxCheck::Valid, "Torino"},
        {"12345670405", TaxCheck::Valid, "Forlì"},
        {"12345670018", TaxCheck::Invalid, ""}, // wrong check digit
        {"12345670009", TaxCheck::Invalid, ""}, // right check digit, but 000 is no office
        {"12345A70017", TaxCheck::Invalid, ""},
        {"1234567001", TaxCheck::WrongLength, ""},
        {"123456700170", TaxCheck::WrongLength, ""},
        {"1234567001à", TaxCheck::WrongLength, ""}, // 11 characters in 12 bytes
        {"", TaxCheck::WrongLength, ""},
    };
    for (const auto& c : cases) {
        const VatNumberCheck check = CheckVatNumber(QString::fromUtf8(c.typed));
        EXPECT_STREQ(Name(check.result), Name(c.expected)) << c.typed;
        EXPECT_EQ(check.office.toStdString(), c.office) << c.typed;
    }
}

} // namespace
