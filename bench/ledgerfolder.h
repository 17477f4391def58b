#pragma once
#include <QString>

// A program folder of its own (the movements change cards) with a copy of the 100,000-card
// archive and a ledger of a million movements over two years, written once and kept.
QString LedgerFolder();
