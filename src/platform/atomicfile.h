#pragma once
#include <QByteArray>
#include <QString>

// Writes the whole file beside its final name and renames it over the old one only when
// complete, so a failure never leaves a half-written file. On failure returns false and sets
// *error to the file name and the system's reason.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error);
