#pragma once
#include <QString>

// The program folder: the folder that holds the program's files (archive, ledger, password file,
// exports, settings), with a trailing separator. A copied program folder keeps them beside the
// executable; an installed program keeps them in a data folder the user chose.

// The folder that holds the executable, with a trailing separator.
QString ProgramFolderOf(const QString& executablePath);

// Adds the trailing separator when it is missing.
QString WithTrailingSeparator(const QString& folder);

// The user's own places: the settings folder ($XDG_CONFIG_HOME, else ~/.config) and the home.
struct UserPlaces
{
    QString configFolder;
    QString homeFolder;
};
UserPlaces CurrentUserPlaces();

// Where the user's choice of data folder is remembered: <settings folder>/Velmora/Velmora.ini.
QString UserSettingsPath(const UserPlaces& user);

// The answer to "where are the program's files?", decided in one place for the windows and the
// command line.
struct DataFolder
{
    enum class Kind
    {
        // The executable's folder is a program folder of its own (it holds the archive, the
        // settings or the password file, or it is a writable folder outside the system's).
        Portable,
        // Installed: the folder the user chose, remembered in the user's settings.
        Chosen,
        // Installed and nothing chosen yet: `folder` is the one proposed, ~/Velmora.
        NotChosen,
        // The remembered folder is not there or holds none of the program's files (an unplugged
        // drive, a share not mounted): it is never stood in for by an empty one.
        Missing,
        // The user's settings file exists but cannot be read: `folder` is that file.
        SettingsUnreadable,
        // A data server is a further kind, read from the same section of the user's settings.
    };
    Kind kind;
    QString folder; // with a trailing separator, except for SettingsUnreadable
};

DataFolder FindDataFolder(const QString& executablePath, const UserPlaces& user);

// Remembers the chosen data folder in the user's settings, keeping every other line there.
bool RememberDataFolder(const UserPlaces& user, const QString& folder, QString* error);

// The user guide: Guida.pdf beside the executable in a program folder, otherwise where the
// package puts it (<prefix>/share/doc/velmora/Guida.pdf for <prefix>/bin/velmora).
QString UserGuidePath(const QString& executablePath);
