#pragma once
#include "backup/backupmanifest.h"

#include <QString>

// Reads a backup whole and checks it: every member's size and checksum, SQLite's integrity
// check of its ledger, and its cards, movements and disagreeing cards against its manifest.
// Returns the manifest; throws BackupError with the reason when the backup is not sound.
BackupManifest VerifyBackup(const QString& path);
// The same, leaving the backup's data files (not its documents) in folder, which must exist and
// be empty: how a window shows what a backup holds without touching the program folder.
BackupManifest OpenBackupCopy(const QString& path, const QString& folder);

// Puts a backup in place of a program folder's data, all or nothing. The backup is read and
// checked in full inside the folder first; then, only when no other copy of the program is open
// on the folder or saving in it, the current data are set aside as a backup of their own (so the
// restore can be undone), and the backup's files take the place of the current ones. A restore
// cut short (a crash, a power cut) is finished by CompleteInterruptedRestore. The documents
// folders are replaced only when the backup holds them; the settings and the password file only
// when it holds them.
struct RestoreRequest
{
    QString backupPath;
    QString programFolder;  // with a trailing separator; made when only its last level is missing
    QString setAsideFolder; // where the current data are backed up first
    bool createSetAsideFolder = false;
    bool dryRun = false; // read and check only; nothing in the folder changes
};

struct RestoreOutcome
{
    BackupManifest manifest;
    QString setAside; // the backup of the replaced data; empty when the folder held none
};

RestoreOutcome RestoreBackup(const RestoreRequest& request);

// Finishes a restore that was cut short in the folder, if there is one; false when it could not
// be finished now (*reason says why).
bool CompleteInterruptedRestore(const QString& programFolder, QString* reason = nullptr);
