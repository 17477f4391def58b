#include "register/navigation.h"

#include <gtest/gtest.h>

namespace {

TEST(NavigationTargetOf, EachArrowFromEachPlace)
{
    using enum NavigationCommand;
    const struct
    {
        NavigationCommand command;
        int shown;
        int cards;
        int position;
        bool emptyArchive;
        bool forgetPosition;
    } cases[] = {
        // First and last ignore the card shown.
        {First, 0, 5, 1, false, false},
        {First, 4, 5, 1, false, false},
        {First, 0, 0, 0, true, false},
        {Last, 2, 5, 5, false, false},
        {Last, 0, 1, 1, false, false},
        {Last, 3, 0, 0, true, false},
        // Forward: from a new card to the first, stops on the last.
        {Forward, 0, 5, 1, false, false},
        {Forward, 2, 5, 3, false, false},
        {Forward, 5, 5, 0, false, false},
        {Forward, 7, 5, 0, false, false},
        {Forward, 3, 0, 0, true, true},
        // Back: from a new card to the first, stops on the first even before looking at the count.
        {Back, 0, 5, 1, false, false},
        {Back, 4, 5, 3, false, false},
        {Back, 1, 5, 0, false, false},
        {Back, 1, 0, 0, false, false},
        {Back, 0, 0, 0, true, false},
        {Back, 3, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "arrow " << static_cast<int>(c.command) << ", shown " << c.shown
                                        << ", cards " << c.cards);
        const NavigationTarget target = NavigationTargetOf(c.command, c.shown, c.cards);
        EXPECT_EQ(target.position, c.position);
        EXPECT_EQ(target.emptyArchive, c.emptyArchive);
        EXPECT_EQ(target.forgetPosition, c.forgetPosition);
    }
}

} // namespace
