#pragma once
#include <QString>

// The system's reason for a failed file operation, in Italian, from its errno value: what the
// user reads after the file name ("spazio insufficiente sul disco").
QString SystemErrorText(int error);
