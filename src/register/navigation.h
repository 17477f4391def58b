#pragma once

// The register's four arrows.
enum class NavigationCommand
{
    First,
    Back,
    Forward,
    Last
};

// Where an arrow leads.
struct NavigationTarget
{
    int position = 0;            // the card to show, 0 when the arrow shows none
    bool emptyArchive = false;   // the archive holds no card: the user is told so
    bool forgetPosition = false; // the card on screen loses its position in the archive
};

// The arrow's target, given the position of the card shown (0 for a card not yet saved; read only
// by Back and Forward) and the number of cards in the archive. Back stays on the first card and
// Forward on the last; Forward on an empty archive also forgets the position shown.
NavigationTarget NavigationTargetOf(NavigationCommand command, int shown, int cards);
