#pragma once
#include "backup/backupmanifest.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Writes a zip file member by member, complete or absent: through AtomicFileWriter, so the file
// takes its name only once it is whole and on the disk. Each member's SHA-256 is computed as
// its bytes go in. Every failure throws BackupError.
class ZipWriter
{
public:
    explicit ZipWriter(const QString& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // The file at sourcePath as member name; exactly the size it has now (a file that changes
    // meanwhile is an error).
    BackupMember addFile(const QString& name, const QString& sourcePath);
    BackupMember addBytes(const QString& name, const QByteArray& bytes);
    // Ends the zip file and gives it its name.
    void commit();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
