#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The files of a program folder that a backup holds, and the backup files themselves.

// The members of a backup, by their name in the program folder (and in the zip file).
inline const QString ArchiveMember = QStringLiteral("Schedario_Articoli.edb");
inline const QString LedgerMember = QStringLiteral("Movimenti_Magazzino.db");
inline const QString PasswordMember = QStringLiteral("unins000.dll");
inline const QString SettingsMember = QStringLiteral("Velmora.ini");
inline const QString DocumentsFolder = QStringLiteral("Cartelle_Associate");
// The manifest: what the backup holds and a checksum of each member.
inline const QString ManifestMember = QStringLiteral("Contenuto_backup.json");

// The data files of a program folder, in the order a restore puts them in place: the archive
// last, so a writer that locks the new archive finds the new ledger beside it.
const QStringList& DataMembers();

// "Velmora_AAAA-MM-GG_HHMMSS.zip" for the local time when. The backup a restore makes of the data
// it replaces is "Velmora_AAAA-MM-GG_HHMMSS_prima_del_ripristino.zip": rotation leaves it alone,
// so a restore can be undone however many backups follow it.
QString BackupFileName(const QDateTime& when, bool setAside = false);
// The local time a backup's file name gives; none for any other name.
std::optional<QDateTime> BackupTimeOfName(const QString& fileName);
bool IsSetAsideName(const QString& fileName);

// A backup file found in a folder.
struct BackupFile
{
    QString path;
    QDateTime when; // from its name
    qint64 size = 0;
    bool setAside = false; // made by a restore of the data it replaced
};
// The backups in folder (files named as BackupFileName makes them), oldest first.
std::vector<BackupFile> FindBackups(const QString& folder);
// A backup's size as the user reads it: "840 kB", "152,3 MB".
QString BackupSizeText(qint64 bytes);

// The backup settings of a program folder, section [Backup] of its Velmora.ini:
//   Cartella=    the folder of the backups (relative to the program folder; default "Backup")
//   Giornalieri= how many days keep their last backup (default 10)
//   Mensili=     how many months keep their last backup (default 12)
struct BackupSettings
{
    QString folder; // with a trailing separator
    bool folderIsDefault = true;
    int daily = 10;
    int monthly = 12;
};
BackupSettings ReadBackupSettings(const QString& programFolder);

// What the last automatic backup left for the launcher to say: the reason of a failure (empty
// after a good one) and when it was tried. Kept in [Backup] of Velmora.ini.
struct BackupStatus
{
    QString failure;
    QDateTime tried;
};
BackupStatus ReadBackupStatus(const QString& programFolder);
// False when Velmora.ini could not be written (the status is then only in memory).
bool WriteBackupStatus(const QString& programFolder, const BackupStatus& status);
