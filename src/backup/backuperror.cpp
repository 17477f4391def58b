#include "backup/backuperror.h"

#include "platform/systemerror.h"

#include <QDir>
#include <QFile>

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
