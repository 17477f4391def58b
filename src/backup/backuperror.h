#pragma once
#include <QString>
#include <cstddef>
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

// Writes every byte to the open file fd (again after an interrupted call), or throws with the
// path's error.
void WriteAllBytes(int fd, const char* data, std::size_t size, const QString& path);

// Syncs the folder's list of names, so that a rename in it survives a power cut.
void SyncFolder(const QString& folder);
