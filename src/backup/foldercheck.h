#pragma once
#include <QString>

#include <cstdint>
#include <vector>

// What a copy of a program folder's data holds, and whether it is sound: SQLite's own
// integrity check of the ledger, the cards, the movements, and the cards whose stock is not the
// one their last movement left (or that have movements but no card).
struct FolderCheck
{
    int cards = 0;
    std::int64_t movements = 0;
    std::vector<int> disagreeing; // positions, ascending
};

// Throws BackupError when the ledger is damaged, foreign or of a later version, or the archive
// cannot be read.
FolderCheck CheckDataFolder(const QString& folder);
