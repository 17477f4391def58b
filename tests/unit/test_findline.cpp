/*
 * Pins down the search that moves a list's selection to a line containing a key. The rows vary the
 * selected line, the key and whether the search is repeated, and expect a line index from 0, or -1
 * when nothing matches. The overload for CardLines is held to the results of the QStringList one.
 */
#include "views/findline.h"

#include <gtest/gtest.h>

namespace {

TEST(FindNextLine, NextLineHoldingTheKeyWrappingRound)
{
    const QStringList lines = {"Trapano Bosch", "Viti da legno", "Lampada da banco", "TRAPANO Makita", "Guanti"};
    const struct
    {
        const char* what;
        int selected;
        const char* key;
        bool repeated;
        int found;
    } cases[] = {
        {"a new key starts at the top", 3, "trapano", false, 0},
        {"ASCII letters compared without case", 1, "BOSCH", false, 0},
        {"a repeated key goes on after the selected line", 0, "trapano", true, 3},
        {"and wraps round to the top", 3, "trapano", true, 0},
        {"the only line holding it is found again", 1, "viti", true, 1},
        {"a key held by no line", 0, "martello", false, -1},
        {"an empty key is never found", 0, "", false, -1},
        {"a key longer than every line", 0, "Lampada da banco con braccio", false, -1},
        {"inside a word", 0, "egn", false, 1},
        {"blanks count", 0, "da b", false, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindNextLine(lines, c.selected, QString::fromUtf8(c.key), c.repeated), c.found) << c.what;
}

TEST(FindNextLine, FoldsOnlyAsciiLetters)
{
    const QStringList lines = {"Perché no", "PERCHÉ SÌ", "città"};
    EXPECT_EQ(FindNextLine(lines, 0, QStringLiteral("PERCHÉ"), false), 1); // É is not folded to é
    EXPECT_EQ(FindNextLine(lines, 0, QStringLiteral("perché"), false), 0);
    EXPECT_EQ(FindNextLine(lines, 0, QStringLiteral("CITTÀ"), false), -1);
    EXPECT_EQ(FoldFindKey(QStringLiteral("AbÀ-Z")), QStringLiteral("abÀ-z"));
}

TEST(FindNextLine, CardLinesAsTheStringList)
{
    const CardLines cards = {{"A-1 Trapano", 4}, {"B-2 Vite", 1}, {"C-3 Trapano", 2}};
    const QStringList texts = {"A-1 Trapano", "B-2 Vite", "C-3 Trapano"};
    for (int selected : {0, 1, 2}) {
        for (bool repeated : {false, true}) {
            EXPECT_EQ(FindNextLine(cards, selected, QStringLiteral("trapano"), repeated),
                      FindNextLine(texts, selected, QStringLiteral("trapano"), repeated));
        }
    }
    EXPECT_EQ(FindNextLine(CardLines{}, 0, QStringLiteral("x"), false), -1);
}

} // namespace
