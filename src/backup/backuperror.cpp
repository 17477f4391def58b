/*
 * Gives the backup code its exception and the low-level file calls around it. Failed writes throw
 * with the path and the system's reason, while SyncFolder is best effort and reports nothing.
 */
#include "backup/backuperror.h"

#include "platform/systemerror.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

BackupError::BackupError(const QString& reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}

void ThrowFileError(const QString& path, int error)
{
    throw BackupError(QDir::toNativeSeparators(path) + QStringLiteral(": ") + SystemErrorText(error));
}

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void WriteAllBytes(int fd, const char* data, std::size_t size, const QString& path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowFileError(path, errno);
        // write may take only a part: after 4096 of 10000 bytes the next call starts at byte 4096
        // with 5904 left.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}
