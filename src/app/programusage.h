#pragma once
#include <QString>

// The usage of the windowed program, printed by "velmora --help"; its manual page is made from
// the same text.
QString ProgramUsage();

// Where the commands and the windows keep their files, said the same way in both usages.
QString DataFolderUsage();
