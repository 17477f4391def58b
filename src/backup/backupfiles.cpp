/*
 * Names, finds and measures backup files, and reads and writes the [Backup] section of the
 * settings file. The time of a backup is taken from its file name alone: BackupFileName writes it,
 * BackupTimeOfName reads it back, and FindBackups sorts by it. Settings and status are loaded from
 * disk again at each call, with nothing cached.
 */
#include "backup/backupfiles.h"

#include "platform/inidocument.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kSetAsideSuffix = QStringLiteral("_prima_del_ripristino");
const QByteArray kSection = QByteArrayLiteral("Backup");
constexpr qint64 kSettingsMaxBytes = 1 << 20;
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
const QString kStatusTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

IniDocument settingsOf(const QString& programFolder)
{
    IniDocument ini;
    // A settings file that cannot be loaded counts as an empty one, so the callers fall back to
    // their defaults.
    if (LoadIniFile(programFolder + SettingsMember, ini, kSettingsMaxBytes) != IniFileError::None)
        return {};
    return ini;
}

int countSetting(const IniDocument& ini, const QByteArray& key, int fallback)
{
    const std::optional<QByteArray> value = ini.Value(kSection, key);
    bool ok = false;
    const int number = value ? value->trimmed().toInt(&ok) : 0;
    // A number out of range is replaced, not clamped: 0, 1001 and "dieci" all give the fallback,
    // while " 30 " gives 30.
    return ok && number >= 1 && number <= 1000 ? number : fallback;
}

} // namespace

const QStringList& DataMembers()
{
    static const QStringList members = {LedgerMember, PasswordMember, SettingsMember, ArchiveMember};
    return members;
}

QString BackupFileName(const QDateTime& when, bool setAside)
{
    return QStringLiteral("Velmora_") + when.toString(kTimeFormat) + (setAside ? kSetAsideSuffix : QString()) +
           QStringLiteral(".zip");
}

bool IsSetAsideName(const QString& fileName)
{
    return fileName.endsWith(kSetAsideSuffix + QStringLiteral(".zip")) && BackupTimeOfName(fileName);
}

std::optional<QDateTime> BackupTimeOfName(const QString& fileName)
{
    static const QRegularExpression shape(
        QStringLiteral("^Velmora_(\\d{4}-\\d{2}-\\d{2}_\\d{6})(_prima_del_ripristino)?\\.zip$"));
    const QRegularExpressionMatch match = shape.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(match.captured(1), kTimeFormat);
    // The pattern checks digits only: 2024-02-31_120000 matches it, but is no real date and is
    // refused here.
    if (!when.isValid())
        return std::nullopt;
    return when;
}

std::vector<BackupFile> FindBackups(const QString& folder)
{
    std::vector<BackupFile> found;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("Velmora_*.zip")}, QDir::Files);
    for (const QFileInfo& entry : entries) {
        if (const std::optional<QDateTime> when = BackupTimeOfName(entry.fileName()))
            found.push_back({entry.absoluteFilePath(), *when, entry.size(), IsSetAsideName(entry.fileName())});
    }
    // Sorted by the time in the name, since copying a backup can change the file's own date.
    // Callers such as newestBackup rely on the last being the newest.
    std::sort(found.begin(), found.end(), [](const BackupFile& a, const BackupFile& b) { return a.when < b.when; });
    return found;
}

QString BackupSizeText(qint64 bytes)
{
    // Kilobytes round up, so 1 byte shows as 1 kB and not 0; 152340000 bytes show as 152,3 MB.
    if (bytes < 1000000)
        return QStringLiteral("%1 kB").arg((bytes + 999) / 1000);
    return QStringLiteral("%1 MB").arg(
        QString::number(static_cast<double>(bytes) / 1e6, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')));
}

BackupSettings ReadBackupSettings(const QString& programFolder)
{
    const IniDocument ini = settingsOf(programFolder);
    BackupSettings settings;
    settings.folder = programFolder + QStringLiteral("Backup/");
    if (const std::optional<QByteArray> folder = ini.Value(kSection, "Cartella")) {
        const QString named = QString::fromUtf8(folder->trimmed());
        if (!named.isEmpty()) {
            // absoluteFilePath puts a relative name under the program folder and leaves an
            // absolute one as it is. cleanPath drops a trailing slash, so one is added again for
            // callers that append a file name.
            settings.folder = QDir::cleanPath(QDir(programFolder).absoluteFilePath(named)) + QLatin1Char('/');
            // RunAutoBackup asks for the folder to be created only while this is true, so naming
            // even "Backup" in the settings turns that off.
            settings.folderIsDefault = false;
        }
    }
    settings.daily = countSetting(ini, "Giornalieri", settings.daily);
    settings.monthly = countSetting(ini, "Mensili", settings.monthly);
    return settings;
}

BackupStatus ReadBackupStatus(const QString& programFolder)
{
    const IniDocument ini = settingsOf(programFolder);
    BackupStatus status;
    status.failure = QString::fromUtf8(ini.Value(kSection, "UltimoErrore").value_or(QByteArray()));
    // A missing or malformed time gives an invalid QDateTime, which AutoBackupDue takes as no
    // recent try.
    status.tried = QDateTime::fromString(
        QString::fromUtf8(ini.Value(kSection, "UltimoTentativo").value_or(QByteArray())), kStatusTimeFormat);
    return status;
}

bool WriteBackupStatus(const QString& programFolder, const BackupStatus& status)
{
    const QString path = programFolder + SettingsMember;
    IniDocument ini;
    // The whole document is loaded, changed and saved, which keeps the other settings. If it
    // cannot be loaded nothing is written, as a save would then hold this section alone.
    if (LoadIniFile(path, ini, kSettingsMaxBytes) != IniFileError::None)
        return false;
    // One line: a reason of several lines would break the file's shape.
    QString failure = status.failure;
    failure.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    if (failure.isEmpty())
        ini.RemoveKey(kSection, "UltimoErrore");
    else
        ini.SetValue(kSection, "UltimoErrore", failure.toUtf8());
    ini.SetValue(kSection, "UltimoTentativo", status.tried.toString(kStatusTimeFormat).toUtf8());
    return SaveIniFile(path, ini) == IniFileError::None;
}
