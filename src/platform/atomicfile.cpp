#include "platform/atomicfile.h"

#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names of new files: ".<name>.<process>.<n>~" beside the file they replace.
QByteArray tempPrefix(const QByteArray& fileName)
{
    return '.' + fileName + '.';
}

QByteArray tempName(const QByteArray& folder, const QByteArray& fileName)
{
    static std::atomic<unsigned> counter{0};
    return folder + '/' + tempPrefix(fileName) + QByteArray::number(getpid()) + '.' +
           QByteArray::number(counter.fetch_add(1)) + '~';
}

// A process killed between naming its new file and the rename leaves that file behind; the
// next write of the same file removes what writers that no longer run left.
void removeLeftovers(const QByteArray& folder, const QByteArray& fileName)
{
    DIR* dir = opendir(folder.constData());
    if (!dir)
        return;
    const QByteArray prefix = tempPrefix(fileName);
    while (const dirent* entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || !name.endsWith('~'))
            continue;
        const QList<QByteArray> parts = name.mid(prefix.size(), name.size() - prefix.size() - 1).split('.');
        bool isNumber = false;
        const pid_t pid = parts.size() == 2 ? parts[0].toInt(&isNumber) : 0;
        if (isNumber && pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH)
            unlink((folder + '/' + name).constData());
    }
    closedir(dir);
}

int closeChecked(int fd)
{
    // After close the descriptor is gone even when it reports EINTR; retrying could close another.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The new file is in place already; a folder that cannot be synced keeps it until the
    // system writes its cache.
    fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(QString path, Durability durability)
    : m_path(std::move(path)), m_durability(durability)
{}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::fail(int error)
{
    if (m_error.isEmpty())
        m_error = QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + SystemErrorText(error);
    discard();
    return false;
}

void AtomicFileWriter::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempName.isEmpty())
        unlink(m_tempName.constData());
    m_tempName.clear();
}

bool AtomicFileWriter::open()
{
    discard();
    m_error.clear();
    const QFileInfo info(m_path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    removeLeftovers(folder, QFile::encodeName(info.fileName()));

    do {
        m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } while (m_fd < 0 && errno == EINTR);
    // File systems without unnamed files (network shares, older kernels) get a named one.
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) && !openNamed(folder))
        return false;
    if (m_fd < 0)
        return fail(errno);

    // The new file keeps the permissions of the one it replaces.
    struct stat old
    {};
    if (stat(QFile::encodeName(m_path).constData(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(m_fd, old.st_mode & 07777);
    return true;
}

bool AtomicFileWriter::openNamed(const QByteArray& folder)
{
    const QByteArray fileName = QFile::encodeName(QFileInfo(m_path).fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = tempName(folder, fileName);
        m_fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_tempName = name;
            return true;
        }
        if (errno != EEXIST && errno != EINTR)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool AtomicFileWriter::write(const char* data, qsizetype size)
{
    if (m_fd < 0)
        return m_error.isEmpty() ? fail(EBADF) : false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : EIO);
        data += n;
        size -= n;
    }
    return true;
}

// Links the unnamed file into the folder under a temporary name, the only way to rename it
// over the old file afterwards.
bool AtomicFileWriter::giveName()
{
    const QFileInfo info(m_path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray fileName = QFile::encodeName(info.fileName());
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = tempName(folder, fileName);
        if (linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ||
            linkat(m_fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0) {
            m_tempName = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool AtomicFileWriter::commit()
{
    if (m_fd < 0)
        return m_error.isEmpty() ? fail(EBADF) : false;
    if (m_durability == Durability::Synced && fsync(m_fd) != 0)
        return fail(errno);
    // A named file is closed before the rename, so a late write error (network shares report
    // them at close) keeps the old file. An unnamed one is given its name only now and renamed
    // at once: a crash between the two calls is the only moment that leaves it behind.
    const bool unnamed = m_tempName.isEmpty();
    if (unnamed && !giveName())
        return false;
    if (!unnamed) {
        const int fd = m_fd;
        m_fd = -1;
        if (const int error = closeChecked(fd))
            return fail(error);
    }
    if (rename(m_tempName.constData(), QFile::encodeName(m_path).constData()) != 0)
        return fail(errno);
    m_tempName.clear();
    if (unnamed) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_durability == Durability::Synced)
        syncFolder(QFile::encodeName(QFileInfo(m_path).absolutePath()));
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error, Durability durability)
{
    AtomicFileWriter file(path, durability);
    const bool ok = file.open() && file.write(data) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
