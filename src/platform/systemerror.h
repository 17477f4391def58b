#pragma once
#include <QString>

// The system's reason for a failed file operation, in Italian, from its errno value: what the
// user reads after the file name ("spazio insufficiente sul disco"). An error the program has
// no words for is written to the problem log with its number; the user reads that it is there.
QString SystemErrorText(int error);

// The reason given when a program file's name holds something else than a regular file (a
// named pipe, a device): reading it could wait for ever or change what the device does.
QString NotARegularFileText();
