/*
 * Chooses which backups have outlived their use and deletes them. The choice depends only on the
 * list given, while the deletion lists the folder, tries each dropped file and goes on past one it
 * cannot remove.
 */
#include "backup/rotation.h"

#include <QFile>

#include <set>

std::vector<BackupFile> BackupsToDrop(const std::vector<BackupFile>& backups, int daily, int monthly)
{
    std::set<QString> kept;
    std::set<QDate> days;
    // Keyed with the year too, so the same month of two years takes two places.
    std::set<std::pair<int, int>> months;
    // Newest first: the first backup met of a day (or month) is its newest.
    for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
        if (it->setAside) {
            kept.insert(it->path);
            continue;
        }
        const QDate day = it->when.date();
        const std::pair<int, int> month{day.year(), day.month()};
        // Days without a backup use no place: with daily 2 and backups on the 1st, 3rd and 7th,
        // the 7th and 3rd are kept.
        if (!days.contains(day) && static_cast<int>(days.size()) < daily) {
            days.insert(day);
            kept.insert(it->path);
        }
        if (!months.contains(month) && static_cast<int>(months.size()) < monthly) {
            months.insert(month);
            kept.insert(it->path);
        }
    }
    if (!backups.empty())
        kept.insert(backups.back().path);
    std::vector<BackupFile> dropped;
    for (const BackupFile& backup : backups) {
        if (!kept.contains(backup.path))
            dropped.push_back(backup);
    }
    return dropped;
}

QStringList RotateBackups(const QString& folder, int daily, int monthly)
{
    QStringList failed;
    for (const BackupFile& backup : BackupsToDrop(FindBackups(folder), daily, monthly)) {
        if (!QFile::remove(backup.path))
            failed << backup.path;
    }
    return failed;
}
