#pragma once
#include <QStringList>

#include <cstdint>
#include <vector>

// What a copy of the program finds when it starts after a failure or a kill in the folder: the
// ledger opens (settling what was left pending), SQLite finds the file sound, nothing stays
// pending, and every card's stock is the stock it had before the ledger (startStock, by position;
// 0 for a card added since) plus its movements, each movement starting where the one before it
// ended. Returns what disagrees, one line each; empty when card and ledger agree.
QStringList LedgerDisagreements(const QString& folder, const std::vector<std::int64_t>& startStock);
