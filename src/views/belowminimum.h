#pragma once
#include "views/cardlines.h"

// True when the card's stock is at or below its warning level, both read as numbers; false
// when either does not read as a number.
bool IsBelowMinimum(const TSchedaArticolo& card);

// The lines of the cards at or below their warning level. A failure ends the reading silently
// with what was built so far.
CardLines BuildBelowMinimumList(const QString& programFolder);
