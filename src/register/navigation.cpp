/*
 * Decides which card an arrow leads to, from plain numbers and without touching archive or screen.
 */
#include "register/navigation.h"

NavigationTarget NavigationTargetOf(NavigationCommand command, int shown, int cards)
{
    switch (command) {
    case NavigationCommand::First:
        return cards == 0 ? NavigationTarget{.emptyArchive = true} : NavigationTarget{.position = 1};
    case NavigationCommand::Last:
        return cards == 0 ? NavigationTarget{.emptyArchive = true} : NavigationTarget{.position = cards};
    case NavigationCommand::Forward:
        if (cards == 0)
            return {.emptyArchive = true, .forgetPosition = true};
        // Card 3 of 5 leads to 4, an unsaved card (0) to 1.
        return shown >= cards ? NavigationTarget{} : NavigationTarget{.position = shown + 1};
    case NavigationCommand::Back:
        // Tested before the empty archive: Back on card 1 does nothing even when no cards are
        // left.
        if (shown == 1)
            return {};
        if (cards == 0)
            return {.emptyArchive = true};
        // An unsaved card has no predecessor, so Back shows the first card.
        return {.position = shown == 0 ? 1 : shown - 1};
    }
    return {};
}
