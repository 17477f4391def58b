#pragma once
#include "platform/programfolder.h"

#include <QString>

#include <functional>
#include <optional>

class Messages;

// Makes a data folder ready for use: creates it when missing and writes the password file of a
// new installation (the initial password) when it has none. Only the last level is created: a
// folder whose parent is not there (a share not mounted) is refused, never made on the local disk.
bool PrepareDataFolder(const QString& folder, QString* error);

// Asks the user where the data goes, proposing a folder; nothing when the user gives up.
using AskDataFolder = std::function<std::optional<QString>(const QString& proposed)>;

// The data folder of the windowed program, as FindDataFolder found it: on the first start of an
// installed program the user is asked, the folder is made ready and the choice remembered; a
// remembered folder that is not there is said with its path, and the user may choose another.
// Nothing when the program has no folder to work in and ends.
std::optional<QString> DataFolderAtStart(const DataFolder& found, const UserPlaces& user, Messages& messages,
                                         const AskDataFolder& ask);

// Texts shared by the windows and the command line.
QString DataFolderMissingText(const QString& folder);
QString SettingsUnreadableText(const QString& settingsFile);
