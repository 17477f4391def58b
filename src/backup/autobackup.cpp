/*
 * Decides whether an automatic backup is due, takes it, rotates the old ones and keeps the result.
 * The time of the newest backup comes from the names of the files in the backup folder; the
 * settings hold only the last failure and the time recorded with it. RunAutoBackup just returns
 * its outcome, which the caller then hands to RecordAutoBackup.
 */
#include "backup/autobackup.h"

#include "backup/backuperror.h"
#include "backup/backupfiles.h"
#include "backup/rotation.h"
#include "backup/takebackup.h"

#include <QDir>
#include <QFileInfo>

namespace {

std::optional<QDateTime> newestBackup(const QString& backupFolder)
{
    const std::vector<BackupFile> backups = FindBackups(backupFolder);
    if (backups.empty())
        return std::nullopt;
    return backups.back().when;
}

} // namespace

bool AutoBackupDue(const QString& programFolder, AutoBackupMoment moment, const QDateTime& now)
{
    // size() is 0 for a missing file as well as for an empty one.
    if (QFileInfo(programFolder + ArchiveMember).size() == 0)
        return false;
    const std::optional<QDateTime> newest = newestBackup(ReadBackupSettings(programFolder).folder);
    if (moment == AutoBackupMoment::Start)
        return !newest || newest->date() != now.date();
    const QDateTime hourAgo = now.addSecs(-3600);
    const QDateTime tried = ReadBackupStatus(programFolder).tried;
    // At 15:00 a backup made at 14:20, or a try recorded then, holds the next one back; one of
    // 13:50 does not.
    return (!newest || *newest < hourAgo) && (!tried.isValid() || tried < hourAgo);
}

AutoBackupOutcome RunAutoBackup(const QString& programFolder)
{
    const BackupSettings settings = ReadBackupSettings(programFolder);
    AutoBackupOutcome outcome;
    try {
        BackupRequest request;
        request.programFolder = programFolder;
        request.backupFolder = settings.folder;
        request.createFolder = settings.folderIsDefault;
        outcome.path = TakeBackup(request).path;
        const QStringList left = RotateBackups(settings.folder, settings.daily, settings.monthly);
        // Path and failure can both be set: the new backup stands even when an old one could not
        // be deleted.
        if (!left.isEmpty())
            outcome.failure = QStringLiteral("i backup vecchi non si possono cancellare (%1)")
                                  .arg(QDir::toNativeSeparators(left.front()));
    } catch (const BackupError& error) {
        outcome.failure = error.reason();
    }
    return outcome;
}

void RecordAutoBackup(const QString& programFolder, const AutoBackupOutcome& outcome)
{
    if (outcome.failure.isEmpty() && ReadBackupStatus(programFolder).failure.isEmpty())
        return;
    WriteBackupStatus(programFolder, {outcome.failure, QDateTime::currentDateTime()});
}

BackupSummary SummariseBackups(const QString& programFolder)
{
    return {newestBackup(ReadBackupSettings(programFolder).folder), ReadBackupStatus(programFolder).failure};
}
