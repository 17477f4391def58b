#pragma once
#include "archive/schedaarticolo.h"
#include "ledger/movement.h"

#include <functional>
#include <vector>

class PgConnection;

// Reading the cards and movements the server holds, as the caller's transaction sees them.

// The number of cards (positions 1..N).
int ServerCardCount(PgConnection& connection);
// Calls visit(position, card) for every card in order, fetched a few thousand at a time; visit
// returns false to stop.
void ReadServerCards(PgConnection& connection, const std::function<bool(int, const TSchedaArticolo&)>& visit);
// Every movement, oldest first (by id).
std::vector<Movement> ReadServerMovements(PgConnection& connection);
