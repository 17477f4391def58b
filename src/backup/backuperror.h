#pragma once
#include <QString>
#include <stdexcept>

// Why a backup could not be taken, read or restored: the reason in Italian, for the user.
class BackupError : public std::runtime_error
{
public:
    explicit BackupError(const QString& reason);
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// The reason of a failed file operation: "<file>: <the system's reason in Italian>".
[[noreturn]] void ThrowFileError(const QString& path, int error);

// Syncs the folder's list of names, so that a rename in it survives a power cut.
void SyncFolder(const QString& folder);
