#pragma once
#include <QDateTime>
#include <QString>

#include <optional>

// The automatic backup: at the first start of each day, and when the last window closes at most
// once an hour, into the backup folder of the settings, followed by rotation. Its outcome is
// kept in the settings for the launcher; a failure is never skipped in silence.
enum class AutoBackupMoment
{
    Start,
    LastWindowClosed
};

// Whether the automatic backup is due: at the start when the backup folder holds none of today;
// at the close when it holds none of the last hour and none was tried in the last hour. Never for
// a folder without an archive (nothing to keep yet).
bool AutoBackupDue(const QString& programFolder, AutoBackupMoment moment, const QDateTime& now);

struct AutoBackupOutcome
{
    QString path;    // the backup written; empty when it failed
    QString failure; // why it failed, in Italian
};

// Takes the backup and drops what rotation drops. Touches no settings: it may run on a thread of
// its own while a window saves the settings file.
AutoBackupOutcome RunAutoBackup(const QString& programFolder);
// Keeps the outcome for the launcher (in Velmora.ini): a failure and when it happened; a good
// backup after a failure clears it. The file is written only when that changes something.
void RecordAutoBackup(const QString& programFolder, const AutoBackupOutcome& outcome);

// What the launcher says about backups: the time of the newest backup in the backup folder and
// the failure of the last automatic one, if it failed.
struct BackupSummary
{
    std::optional<QDateTime> lastGood;
    QString failure;
};
BackupSummary SummariseBackups(const QString& programFolder);
