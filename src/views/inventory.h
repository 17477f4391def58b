#pragma once
#include "platform/workprogress.h"
#include "views/cardlines.h"

#include <QDate>
#include <QString>

class DataStore;

// The inventory: a line for every card with a code, and the total of the stock values of all
// cards, listed or not.
struct InventorySummary
{
    CardLines lines;
    double total = 0;
    // Cards whose value does not read as a number; they are left out of the total.
    int unreadableValues = 0;
    // The progress said stop: the summary is incomplete.
    bool stopped = false;
};

// Reads the whole archive. Throws ArchivioError.
InventorySummary BuildInventory(const QString& programFolder);
// The same from any home of the data (see DataStore); throws as the store does.
InventorySummary BuildInventory(DataStore& store);

// The inventory at the end of a day: each card's stock then (its stock now less the movements
// after the day) valued at the weighted average cost of its loads up to the day, or at the
// card's cost when it has none; cards without movements count as they are. The lines show the
// stock, the unit cost and the value at that date. Throws ArchivioError or LedgerError.
// Progress counts the cards read; when it says stop, the summary comes back stopped.
InventorySummary BuildInventoryAtDate(const QString& programFolder, const QDate& date,
                                      const WorkProgress& progress = {});

// The same from any home of the data, which sums the movements itself (see DataStore).
InventorySummary BuildInventoryAtDate(DataStore& store, const QDate& date);

// How the inventory at a date is computed, as shown and printed under its total.
QString InventoryAtDateMethod(const QDate& date);
// What the inventory window shows under its total before a date is chosen.
QString InventoryAsStoredText();

// The total as shown: rounded to four decimals, at least two of them ("0,00", "1234,50",
// "12,345").
QString FormatInventoryTotal(double total);

// The warning given when some values were left out of the total, for count cards.
QString IncompleteInventoryText(int count);
