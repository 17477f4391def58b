#pragma once
#include "backup/backupfiles.h"

#include <QStringList>
#include <vector>

// Which backups rotation drops: of the backups given (oldest first), each of the last `daily`
// days that has backups keeps its newest one, and so does each of the last `monthly` months;
// every other backup goes. The newest backup is always kept, and so is every backup a restore
// made of the data it replaced (the user deletes those).
std::vector<BackupFile> BackupsToDrop(const std::vector<BackupFile>& backups, int daily, int monthly);

// Deletes from folder the backups BackupsToDrop names; called only after a new backup has been
// verified. Returns the files it could not delete.
QStringList RotateBackups(const QString& folder, int daily, int monthly);
