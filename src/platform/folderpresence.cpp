/*
 * Marks an archive as in use with a shared lock and detects such marks by probing for a conflict.
 * The locks belong to the open descriptor, not the process, so the probe also sees one held by
 * this process.
 */
#include "platform/folderpresence.h"

#include "platform/farbytelock.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Slots 0 to 2 are the archive's and the ledger's own locks.
constexpr int kPresenceSlot = 3;

} // namespace

FolderPresence::FolderPresence(const QString& archivePath)
{
    m_fd = ::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        return;
    struct flock lock = FarByteLock(F_RDLCK, kPresenceSlot);
    if (fcntl(m_fd, F_OFD_SETLK, &lock) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FolderPresence::~FolderPresence()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderInUse(const QString& archivePath)
{
    const int fd = ::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct flock probe = FarByteLock(F_WRLCK, kPresenceSlot);
    // The query takes no lock; it sets l_type to F_UNLCK when nothing conflicts. A failed query
    // counts as not in use.
    const bool inUse = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return inUse;
}
