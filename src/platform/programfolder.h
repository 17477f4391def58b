#pragma once
#include <QString>

// The program folder: the folder that holds the executable, with a trailing separator.
// Every file of the program lives in it or under it.
QString ProgramFolderOf(const QString& executablePath);

// Adds the trailing separator when it is missing.
QString WithTrailingSeparator(const QString& folder);
