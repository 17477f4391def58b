#pragma once
#include "views/cardlines.h"

#include <QString>

// The inventory: a line for every card with a code, and the total of the stock values of all
// cards, listed or not.
struct InventorySummary
{
    CardLines lines;
    double total = 0;
    // Cards whose value does not read as a number; they are left out of the total.
    int unreadableValues = 0;
};

// Reads the whole archive. A failure ends the reading silently with what was built so far.
InventorySummary BuildInventory(const QString& programFolder);

// The total as shown: rounded to four decimals, at least two of them ("0,00", "1234,50",
// "12,345").
QString FormatInventoryTotal(double total);

// The warning given when some values were left out of the total, for count cards.
QString IncompleteInventoryText(int count);
