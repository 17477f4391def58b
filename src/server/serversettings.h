#pragma once
#include "platform/programfolder.h"

#include <QString>
#include <optional>

// Where the settings of the data's home are: Velmora.ini of the program folder for a program
// kept in a folder of its own, the user's Velmora.ini for an installed one.
QString HomeSettingsPath(const QString& executablePath, const UserPlaces& user);

// The data server the settings name: section [Server], key Connessione (a libpq connection
// string or URI). None when the section or the key is missing or empty: the data stay in the
// program folder, as without a server. A settings file that cannot be read is said as an
// error of its own (*unreadable set) rather than taken for one without a server.
std::optional<QString> ServerConnectionSetting(const QString& settingsPath, bool* unreadable = nullptr);
