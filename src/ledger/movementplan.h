#pragma once
#include "ledger/ledger.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// The movements that explain a save's change of stock, from the stock stored before it: the
// save's steps, one movement each, when together they make exactly the change; otherwise one
// movement of the whole difference with the save's reason (empty: "Giacenza iniziale" for a new
// card that gains stock, "Rettifica inventariale" otherwise). Each movement takes when, user and
// computer from stamp, and the card's code, description and unit cost as the save stores them.
// Throws std::invalid_argument when the card's stock is not a whole number, StockStepRefused for
// a reason the change may not have or a second "Giacenza iniziale" (hasInitialStock tells
// whether a stored card has one already). No change of stock: no movement.
std::vector<Movement> PlanMovements(const CardSave& save, std::int64_t before, const Movement& stamp,
                                    const std::function<bool(int position)>& hasInitialStock);

// The account the program runs under, as the system knows it: the author of its movements.
QString CurrentSystemUser();
