#include "platform/numbers.h"

#include <cmath>
#include <gtest/gtest.h>

#include <limits>

namespace {

struct RoundCase
{
    double x;
    int n;
    double expected;
};

TEST(Arrotonda, HalvesAreJudgedOnTheExactValue)
{
    const RoundCase cases[] = {
        // clang-format off
        {1.005, 2, 1.00},     // the double is just below 1.005
        {0.125, 2, 0.13},     // exact half goes up
        {12.345, 2, 12.35},   // the double is just above 12.345
        // clang-format on
        {-4.5, 2, -4.5},
        {-12.5, 2, -12.5},
        // clang-format off
        {-0.125, 2, -0.12},   // a half goes towards plus infinity
        {2.675, 2, 2.67},     // 2.67499999... as a double
        {1.115, 2, 1.11},     // 1.11499999... as a double
        {0.285, 2, 0.28},     // 0.28499999...
        {1.255, 2, 1.25},     // 1.25499999...
        // clang-format on
        {0.0001, 2, 0.0},
        {0.999, 2, 1.0},
        {2.5, 0, 3.0},
        {-2.5, 0, -2.0},
        {7.5, -1, 8.0},                // no decimals below zero: f is 1
        {0.49999999999999994, 0, 0.0}, // x + 1/2 rounds up to 1 in plain double arithmetic
        {4503599627370497.0, 0, 4503599627370497.0},
        {123456789012.345, 2, 123456789012.35},
        // too large to have a fraction: returned as it is, never scaled up to infinity
        {1e307, 2, 1e307},
        {-1e300, 2, -1e300},
        {std::numeric_limits<double>::max(), 4, std::numeric_limits<double>::max()},
        {0.5, 400, 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Arrotonda(c.x, c.n), c.expected) << "x=" << c.x << " n=" << c.n;
    }
}

TEST(NumberToText, GeneralFormWithComma)
{
    const std::pair<double, const char*> cases[] = {
        {12.5, "12,5"},
        {12, "12"},
        {0.07, "0,07"},
        {-4.5, "-4,5"},
        {0, "0"},
        {139.93, "139,93"},
        {0.1 + 0.2, "0,3"}, // 15 significant digits hide the binary error
        {1234567.891, "1234567,891"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {-2.5e16, "-2,5E16"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1,5E-7"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(NumberToText(value).toStdString(), text) << value;
}

TEST(TextToNumber, AcceptsCommaFormOnly)
{
    const std::pair<const char*, double> good[] = {
        {"5", 5},           {"5,", 5},  {",5", 0.5},   {"12,5", 12.5},    {"-3", -3},    {"+3", 3},
        {"  7,25  ", 7.25}, {"007", 7}, {"1E3", 1000}, {"1,5e-2", 0.015}, {"2E+2", 200}, {"\t4\t", 4},
    };
    for (const auto& [text, value] : good) {
        const auto n = TextToNumber(QString::fromUtf8(text));
        ASSERT_TRUE(n.has_value()) << text;
        EXPECT_DOUBLE_EQ(*n, value) << text;
    }
    const char* bad[] = {"", "   ", ",", "12.5", "1,2,3", "abc", "5a", "1E", "--1", "+", "1 000", "E5", "1,5E2,1"};
    for (const char* text : bad)
        EXPECT_FALSE(TextToNumber(QString::fromUtf8(text)).has_value()) << text;
}

TEST(NumberToText, RoundTripsThroughTextToNumber)
{
    for (double v : {0.07, 12.5, -139.93, 1e15, 1.5e-7, 123456.789}) {
        const auto back = TextToNumber(NumberToText(v));
        ASSERT_TRUE(back.has_value());
        EXPECT_DOUBLE_EQ(*back, v);
    }
}

} // namespace

namespace {
// Where long double has a 64-bit mantissa, x * f + 1/2 computed in it is exact for amounts
// below 1e13 with two decimals: a reference for many random amounts near halves.
TEST(Arrotonda, AgreesWithExtendedPrecisionNearHalves)
{
#if defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64
    unsigned long long state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    };
    for (int i = 0; i < 200000; ++i) {
        const long long cents = static_cast<long long>(next() % 100000000000ULL);
        const double x = (static_cast<double>(cents) + 0.5) / 100.0 * ((next() & 1) ? 1 : -1);
        const long double exact = std::floor(static_cast<long double>(x) * 100.0L + 0.5L);
        ASSERT_EQ(Arrotonda(x, 2), static_cast<double>(exact / 100.0L)) << x;
    }
#else
    GTEST_SKIP() << "no 64-bit long double on this platform";
#endif
}
} // namespace
