#pragma once
#include <QByteArray>
#include <QString>

// Writes the whole file beside its final name and renames it over the old one only when
// complete, so a failure never leaves a half-written file. On failure returns false and sets
// *error to the file name and the system's reason.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error);

// The same replacement without waiting for the disk to confirm it: for files written
// again right before each use (the picture a print-out loads at once), where speed
// matters and a power cut costs nothing. Readers still see the old or the complete new file.
bool WriteFileAtomicallyUnsynced(const QString& path, const QByteArray& data, QString* error);
