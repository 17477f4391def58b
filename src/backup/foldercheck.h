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

// Every check below, in one call; throws BackupError when the ledger is damaged, foreign or of a
// later version, or the archive cannot be read. The integrity check runs on a thread of its own
// while the figures are counted; its finding is the one reported when both fail.
FolderCheck CheckDataFolder(const QString& folder);

// The same in parts, for a caller that runs the long one beside work of its own. Each throws
// BackupError; a folder without a ledger passes the first two.
// Whether the ledger is one this program reads (not foreign, not newer); quick. First.
void CheckLedgerKind(const QString& folder);
// SQLite's integrity check, which reads every page of the ledger: by far the longest part.
void CheckLedgerIntegrity(const QString& folder);
// The cards, the movements and the cards that disagree with their movements.
FolderCheck CountFolderData(const QString& folder);
