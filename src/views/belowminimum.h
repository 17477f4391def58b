#pragma once
#include "views/cardlines.h"

#include <QString>

// Whether the card's stock is at or below its warning level (JudgeBelowMinimum), with false
// for a card whose stock or warning level does not read as a number.
bool IsBelowMinimum(const TSchedaArticolo& card);

struct BelowMinimumList
{
    CardLines lines;
    // Cards whose stock or warning level does not read as a number: they could not be judged.
    int unjudged = 0;
};

// The lines of the cards at or below their warning level. Throws ArchivioError.
BelowMinimumList BuildBelowMinimumList(const QString& programFolder);

// The warning given when some cards could not be judged, for count cards.
QString UnjudgedCardsText(int count);
