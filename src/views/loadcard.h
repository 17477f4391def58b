#pragma once
#include "archive/schedaarticolo.h"

#include <QString>
#include <functional>

// Where a card picked in a list goes: the register's MostraScheda(card, position), as app wires it.
using CardTarget = std::function<void(const TSchedaArticolo& card, int position)>;

// Reads the card at position (the one the double-clicked line came from) and hands it to the
// target. False, with nothing loaded, when no line was selected (position 0) or the archive
// cannot be read.
bool LoadCardIntoRegister(const QString& programFolder, int position, const CardTarget& target);
