#pragma once
#include "backup/backupmanifest.h"

#include <QDateTime>
#include <QString>
#include <chrono>

// Takes a backup of a program folder: under the lock every writer of a card takes, the archive
// and the ledger are copied (the ledger whole, under SQLite's shared lock, as last committed), so
// the two agree; the lock is let go before anything else happens. The copy is then checked (SQLite's integrity check,
// the cards, each card's stock against its movements), written as one zip file with its manifest
// through a file that gets the backup's name only once it is complete, on the disk and read back
// whole with every checksum right. Throws BackupError with the reason; nothing is left under a
// backup's name then.
struct BackupRequest
{
    QString programFolder; // with a trailing separator
    QString backupFolder;  // with a trailing separator
    bool withDocuments = false;
    // Creates the backup folder (its last level only) when missing; otherwise a missing folder
    // (an unplugged drive) is a failure, never stood in for by a new empty folder.
    bool createFolder = false;
    // The backup of the data a restore replaces (named and noted as such).
    bool setAside = false;
    // The caller holds the ledger's lock of the program folder already (a restore setting the
    // current data aside).
    bool lockHeld = false;
};

struct BackupOutcome
{
    QString path;
    BackupManifest manifest;
    std::chrono::nanoseconds lockHeld{}; // how long the lock of the program folder was held
};

BackupOutcome TakeBackup(const BackupRequest& request);

// The note of the backup a restore makes of the data it replaces.
inline const QString SetAsideNote = QStringLiteral("Dati messi da parte prima di un ripristino");
