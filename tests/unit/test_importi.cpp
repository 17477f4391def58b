/*
 * Fixes the arithmetic behind the amount and stock boxes, which works on text with a decimal
 * comma. NormalizzaImporto rewrites one amount with two decimals, ComputeValue multiplies cost by
 * stock, and ComputeStock adds or subtracts a quantity. The two Compute functions take the texts
 * of three boxes and return all three, so the tables list the texts before and after. A blank box
 * counts as zero, while an unreadable number or an out-of-range result sets the three boxes to
 * zero together.
 */
#include "archive/importi.h"
#include "platform/textrules.h"

#include <gtest/gtest.h>

namespace {

TEST(NormalizzaImporto, LeavingAnAmountBox)
{
    // Rounding follows the double nearest to the typed text, not its decimal digits. 0,125 is
    // exact and its half goes up to 0,13; 1,005 is stored slightly below the half and gives 1,00;
    // 0,005 is stored slightly above and gives 0,01. In the last row, 15 digits rounded up would
    // be 1,79769313486232E308, which is more than a double can hold, so the last digit stays 1.
    const std::pair<const char*, const char*> cases[] = {
        // clang-format off
        {"", "0,00"}, {"5", "5,00"}, {"5,", "5,00"}, {",5", "0,50"}, {"12,5", "12,50"},
        {"12,344", "12,34"}, {"1,005", "1,00"}, {"0,125", "0,13"}, {"007", "7,00"},
        {"0,999", "1,00"}, {"0,0001", "0,00"}, {"1,2,3", "0,00"}, {",", "0,00"},
        // clang-format on
        // near the halves
        {"2,675", "2,67"},
        {"1,115", "1,11"},
        {"0,285", "0,28"},
        {"10,995", "10,99"},
        {"0,005", "0,01"},
        {"1,004999", "1,00"},
        // already normalised amounts stay as they are
        {"125,00", "125,00"},
        {"0,50", "0,50"},
        {"1234567,89", "1234567,89"},
        // pasted text that is not a number
        {"12.5", "0,00"},
        {"abc", "0,00"},
        {"   ", "0,00"},
        {"1234567890123", "1234567890123,00"},
        // amounts too large for two decimals keep the exponent form and still read back
        {"1E15", "1E15"},
        {"1E307", "1E307"},
        {"-1,7976931348623E308", "-1,7976931348623E308"},
        {"1E309", "0,00"},
        {"1,7976931348623157E308", "1,79769313486231E308"}, // found by fuzzing: rounded up it did not read back
    };
    // Compared as std::string so that a failure prints readable text.
    for (const auto& [before, after] : cases)
        EXPECT_EQ(NormalizzaImporto(QString::fromUtf8(before)).toStdString(), after) << before;
}

TEST(NormalizzaImporto, IsStableWhenRepeated)
{
    // A second pass must change nothing, or an amount could drift each time it is normalised:
    // "0,125" becomes "0,13" and stays so.
    for (const char* text : {"12,344", "0,125", "5", "99999,995", "-3,5"}) {
        const QString once = NormalizzaImporto(QString::fromUtf8(text));
        EXPECT_EQ(NormalizzaImporto(once), once) << text;
    }
}

struct ValueCase
{
    const char* cost;
    const char* stock;
    // The old value never enters the result: 19,99 by 7 gives 139,93 whatever stood here.
    const char* value;
    const char* expectCost;
    const char* expectStock;
    const char* expectValue;
};

TEST(ComputeValue, CostTimesStock)
{
    // Only the product is rounded: a cost of "1,005" comes back as typed beside a value of "1,00".
    // An empty cost comes back as "0,00" but an empty stock as "0".
    const ValueCase cases[] = {
        {"2,50", "4", "", "2,50", "4", "10,00"},
        {"0,33", "3", "0,00", "0,33", "3", "0,99"},
        {"19,99", "7", "1,00", "19,99", "7", "139,93"},
        {"1,50", "-3", "0,00", "1,50", "-3", "-4,50"},
        {"2,50", "-5", "0,00", "2,50", "-5", "-12,50"},
        {"", "", "", "0,00", "0", "0,00"},
        {"1,005", "1", "", "1,005", "1", "1,00"}, // the cost box keeps its text
        {"0,125", "1", "", "0,125", "1", "0,13"},
        {"1,2,3", "4", "9,99", "0,00", "0", "0,00"}, // any failure resets all three
        {"2,50", "x", "9,99", "0,00", "0", "0,00"},
        {"3", "3", "", "3", "3", "9,00"},
        {"0,1", "3", "", "0,1", "3", "0,30"},
        {"1E300", "1E10", "5,00", "0,00", "0", "0,00"}, // a product beyond any double fails too
        {"1E300", "3", "", "1E300", "3", "3E300"},
    };
    for (const auto& c : cases) {
        const auto r = ComputeValue(QString::fromUtf8(c.cost), QString::fromUtf8(c.stock), QString::fromUtf8(c.value));
        EXPECT_EQ(r.cost.toStdString(), c.expectCost) << c.cost << " x " << c.stock;
        EXPECT_EQ(r.stock.toStdString(), c.expectStock) << c.cost << " x " << c.stock;
        EXPECT_EQ(r.value.toStdString(), c.expectValue) << c.cost << " x " << c.stock;
    }
}

struct StockCase
{
    StockOperation change;
    const char* stock;
    const char* quantity;
    // The old total is ignored too: blank stock plus 7 gives 7 although 99 stood here.
    const char* total;
    const char* expectStock;
    const char* expectQuantity;
    const char* expectTotal;
};

TEST(ComputeStock, StockPlusOrMinusTheQuantity)
{
    using enum StockOperation;
    // Totals have no fixed decimals: 10 + 5 gives "15" and 2,5 + 1 gives "3,5". A whole total of
    // 16 digits turns to exponent form, so 999999999999999 + 1 reads "1E15".
    const StockCase cases[] = {
        {Increase, "10", "5", "", "10", "5", "15"},
        {Decrease, "10", "5", "", "10", "5", "5"},
        {Decrease, "3", "5", "0", "3", "5", "-2"}, // below zero is written as it is
        {Increase, "", "", "", "0", "0", "0"},     // empty boxes count as 0
        {Increase, "  ", "7", "99", "0", "7", "7"},
        {Decrease, "4", "", "", "4", "0", "4"},
        {Increase, "2,5", "1", "", "2,5", "1", "3,5"},
        {Increase, "999999999999999", "1", "", "999999999999999", "1", "1E15"},
        {Increase, "12a", "5", "17", "0", "0", "0"}, // any unreadable number resets all three
        {Decrease, "10", "1.5", "8", "0", "0", "0"},
        {Increase, "1E308", "1E308", "", "0", "0", "0"}, // a total out of range resets them too
    };
    for (const auto& c : cases) {
        const auto r = ComputeStock(c.change, QString::fromUtf8(c.stock), QString::fromUtf8(c.quantity),
                                    QString::fromUtf8(c.total));
        // Names the row by its inputs, such as "- 3 5", since the table has no description column.
        const std::string what = std::string(c.change == Increase ? "+" : "-") + " " + c.stock + " " + c.quantity;
        EXPECT_EQ(r.stock.toStdString(), c.expectStock) << what;
        EXPECT_EQ(r.quantity.toStdString(), c.expectQuantity) << what;
        EXPECT_EQ(r.total.toStdString(), c.expectTotal) << what;
    }
}

TEST(SoloCifre, DigitsOnly)
{
    // An empty text passes, as it holds no character that is not a digit.
    EXPECT_TRUE(SoloCifre(QString()));
    EXPECT_TRUE(SoloCifre(QStringLiteral("0123456789")));
    // The last text is 12 in Arabic-Indic digits: Unicode calls them digits, but only 0 to 9 are
    // accepted.
    for (const char* text : {"12a", " 1", "1,5", "-1", "١٢"})
        EXPECT_FALSE(SoloCifre(QString::fromUtf8(text))) << text;
}

} // namespace
