#include "platform/programfolder.h"

#include "platform/atomicfile.h"
#include "platform/inidocument.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

const QByteArray kSection = QByteArrayLiteral("Dati");
const QByteArray kFolderKey = QByteArrayLiteral("Cartella");
// The settings file is a few lines; anything larger is not ours and is not read into memory.
constexpr qint64 kSettingsMaxBytes = 1 << 16;

// Files only a program folder holds: the archive, the settings (printer calibration) and the
// password file that every installation of a program folder writes.
const char* const kProgramFolderFiles[] = {"Schedario_Articoli.edb", "Velmora.ini", "unins000.dll"};
// Files a data folder holds once the program made it ready: the password file, the archive.
const char* const kDataFolderFiles[] = {"unins000.dll", "Schedario_Articoli.edb"};

bool holdsAny(const QString& folder, const auto& names)
{
    for (const char* name : names) {
        if (QFileInfo::exists(folder + QLatin1String(name)))
            return true;
    }
    return false;
}

// Folders where packages put programs: a writable one (as root) is still no program folder.
bool isSystemFolder(const QString& folder)
{
    static const char* const kSystemFolders[] = {"/usr/",    "/bin/", "/sbin/", "/lib/", "/lib32/", "/lib64/",
                                                 "/libx32/", "/opt/", "/snap/", "/nix/", "/etc/"};
    for (const char* system : kSystemFolders) {
        if (folder.startsWith(QLatin1String(system)))
            return true;
    }
    return false;
}

bool isPortable(const QString& folder)
{
    if (holdsAny(folder, kProgramFolderFiles))
        return true;
    const QString real = WithTrailingSeparator(QFileInfo(folder).canonicalFilePath());
    return QFileInfo(folder).isWritable() && !isSystemFolder(real);
}

std::optional<IniDocument> readSettings(const UserPlaces& user)
{
    IniDocument settings;
    if (LoadIniFile(UserSettingsPath(user), settings, kSettingsMaxBytes) != IniFileError::None)
        return std::nullopt;
    return settings;
}

} // namespace

QString ProgramFolderOf(const QString& executablePath)
{
    return WithTrailingSeparator(QFileInfo(executablePath).absolutePath());
}

QString WithTrailingSeparator(const QString& folder)
{
    QString result = QDir::fromNativeSeparators(folder);
    if (!result.endsWith(u'/'))
        result += u'/';
    return result;
}

UserPlaces CurrentUserPlaces()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QDir::homePath()};
}

QString UserSettingsPath(const UserPlaces& user)
{
    return WithTrailingSeparator(user.configFolder) + QStringLiteral("Velmora/Velmora.ini");
}

DataFolder FindDataFolder(const QString& executablePath, const UserPlaces& user)
{
    const QString executableFolder = ProgramFolderOf(executablePath);
    if (isPortable(executableFolder))
        return {DataFolder::Kind::Portable, executableFolder};

    const std::optional<IniDocument> settings = readSettings(user);
    if (!settings)
        return {DataFolder::Kind::SettingsUnreadable, UserSettingsPath(user)};
    const std::optional<QByteArray> chosen = settings->Value(kSection, kFolderKey);
    if (!chosen || chosen->trimmed().isEmpty())
        return {DataFolder::Kind::NotChosen, WithTrailingSeparator(user.homeFolder) + QStringLiteral("Velmora/")};

    const QString folder = WithTrailingSeparator(QString::fromUtf8(chosen->trimmed()));
    const bool there = QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir() && holdsAny(folder, kDataFolderFiles);
    return {there ? DataFolder::Kind::Chosen : DataFolder::Kind::Missing, folder};
}

bool RememberDataFolder(const UserPlaces& user, const QString& folder, QString* error)
{
    const QString path = UserSettingsPath(user);
    // One line per key: a line break would end the value and start another line of its own.
    if (folder.contains(u'\n') || folder.contains(u'\r')) {
        if (error)
            *error = QStringLiteral("il nome della cartella contiene un a capo");
        return false;
    }
    std::optional<IniDocument> settings = readSettings(user);
    if (!settings) {
        if (error)
            *error = QDir::toNativeSeparators(path) + QStringLiteral(": il file esistente non si può leggere");
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QDir::toNativeSeparators(QFileInfo(path).absolutePath()) +
                     QStringLiteral(": impossibile creare la cartella");
        return false;
    }
    settings->SetValue(kSection, kFolderKey, WithTrailingSeparator(folder).toUtf8());
    return WriteFileAtomically(path, settings->ToBytes(), error);
}

QString UserGuidePath(const QString& executablePath)
{
    QString beside = ProgramFolderOf(executablePath) + QStringLiteral("Guida.pdf");
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(ProgramFolderOf(executablePath) + QStringLiteral("../share/doc/velmora/Guida.pdf"));
}
