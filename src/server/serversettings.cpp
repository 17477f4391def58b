/*
 * Finds the Velmora.ini that belongs to the data's home and reads from it which server, if one is
 * named, holds the data.
 */
#include "server/serversettings.h"

#include "platform/inidocument.h"

namespace {

// A settings file larger than this is not the program's.
constexpr qint64 kSettingsMaxBytes = qint64{1024} * 1024;

} // namespace

QString HomeSettingsPath(const QString& executablePath, const UserPlaces& user)
{
    const DataFolder data = FindDataFolder(executablePath, user);
    if (data.kind == DataFolder::Kind::Portable)
        return data.folder + QStringLiteral("Velmora.ini");
    return UserSettingsPath(user);
}

std::optional<QString> ServerConnectionSetting(const QString& settingsPath, bool* unreadable)
{
    IniDocument settings;
    const bool failed = LoadIniFile(settingsPath, settings, kSettingsMaxBytes) != IniFileError::None;
    // Written on success too, so the caller need not clear it first and can tell a failed read
    // from a file that names no server, as both return nothing.
    if (unreadable)
        *unreadable = failed;
    if (failed)
        return std::nullopt;
    const std::optional<QByteArray> connection = settings.Value("Server", "Connessione");
    if (!connection || connection->trimmed().isEmpty())
        return std::nullopt;
    return QString::fromUtf8(connection->trimmed());
}
