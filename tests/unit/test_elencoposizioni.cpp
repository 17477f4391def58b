/*
 * Table-driven checks of LeggiElencoPosizioni, which turns text such as "1,4,7-9" into card
 * positions, given the number of cards, or returns nothing and leaves an Italian reason in the
 * QString it is handed.
 */
#include "labels/elencoposizioni.h"

#include <gtest/gtest.h>

namespace {

TEST(ElencoPosizioni, NumbersAndRangesInTheOrderWritten)
{
    const struct
    {
        // Nothing is sorted or merged: " 3 , 1-2 " gives 3, 1, 2 and "5,5" gives 5 twice.
        const char* text;
        std::vector<int> positions;
    } cases[] = {
        {"1", {1}}, {"1,4,7-9", {1, 4, 7, 8, 9}}, {" 3 , 1-2 ", {3, 1, 2}}, {"2-2", {2}}, {"5,5", {5, 5}},
    };
    for (const auto& c : cases) {
        QString problem;
        const std::optional<std::vector<int>> read = LeggiElencoPosizioni(QString::fromLatin1(c.text), 10, &problem);
        // Stops the test on an empty result, because the next line dereferences the optional.
        ASSERT_TRUE(read) << c.text << ": " << problem.toStdString();
        EXPECT_EQ(*read, c.positions) << c.text;
    }
}

TEST(ElencoPosizioni, AnythingElseIsRefusedWithItsReason)
{
    // The dash counts as a range sign even in front: "-3" has an empty first part, so its reason
    // quotes "" and not "-3".
    const struct
    {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "1,4,7-12"},
        {"1,,2", "1,4,7-12"},
        {"1-2-3", "1,4,7-12"},
        {"0", "\"0\" non è una posizione"},
        {"-3", "\"\" non è una posizione"},
        {"a", "\"a\" non è una posizione"},
        {"1.5", "\"1.5\" non è una posizione"},
        {"11", "la posizione 11 non esiste: l'archivio contiene 10 schede"},
        // A range past the end is refused before anything is built for it.
        {"1-2000000000", "la posizione 2000000000 non esiste"},
        {"99999999999", "non è una posizione"},
        {"7-3", "l'intervallo 7-3"},
    };
    for (const auto& c : cases) {
        QString problem;
        EXPECT_FALSE(LeggiElencoPosizioni(QString::fromLatin1(c.text), 10, &problem)) << c.text;
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.says))) << c.text << ": " << problem.toStdString();
    }
}

} // namespace
