/*
 * Checks the wait that LoginDelay asks for as wrong passwords add up, and that a right one clears
 * the count.
 */
#include "access/logindelay.h"

#include <gtest/gtest.h>

namespace {

// The wait before the next try after n wrong passwords in a row.
TEST(LoginDelay, DoublesAfterTheThirdWrongPasswordUpToThirtySeconds)
{
    // Doubling would give 32 seconds at the eighth wrong password, so the limit of 30 applies from
    // there; 1000 checks that a long run stays at the limit.
    const struct
    {
        int wrong;
        long long seconds;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 4}, {6, 8}, {7, 16}, {8, 30}, {9, 30}, {1000, 30}};
    for (const auto& c : cases) {
        // The count builds up inside the object, so each row needs a new one.
        LoginDelay delay;
        for (int i = 0; i < c.wrong; ++i)
            delay.wrongPassword();
        EXPECT_EQ(delay.beforeNextTry().count(), c.seconds) << c.wrong << " wrong";
    }
}

TEST(LoginDelay, TheRightPasswordStartsTheCountAgain)
{
    LoginDelay delay;
    for (int i = 0; i < 6; ++i)
        delay.wrongPassword();
    // Without this reset the three wrong passwords below would be the ninth in a row and give 30
    // seconds, not 1.
    delay.rightPassword();
    EXPECT_EQ(delay.beforeNextTry().count(), 0);
    for (int i = 0; i < 3; ++i)
        delay.wrongPassword();
    EXPECT_EQ(delay.beforeNextTry().count(), 1);
}

} // namespace
