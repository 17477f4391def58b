/*
 * Appends single lines to a log file under one process-wide mutex, which also protects the folder
 * name. Write opens the file afresh for each line, moves a full one aside first and returns
 * silently when the log cannot be opened.
 */
#include "platform/problemlog.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex& Guard()
{
    static std::mutex guard;
    return guard;
}

QString& Folder()
{
    static QString folder;
    return folder;
}

// Opens the log for appending, never through a link or onto a pipe or device.
int OpenLog(const QByteArray& path)
{
    int fd;
    do {
        // O_NONBLOCK makes opening a pipe with no reader fail at once instead of waiting;
        // O_NOFOLLOW refuses a link only in the last part of the path.
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st
    {};
    // The test is on the open descriptor, so it judges the very file that will be written.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

namespace ProblemLog {

void SetFolder(const QString& programFolder)
{
    const std::lock_guard lock(Guard());
    Folder() = programFolder;
}

QString Path(const QString& programFolder)
{
    return programFolder + QStringLiteral("Velmora.log");
}

void Write(const QString& text)
{
    // The mutex is not recursive: nothing below may call Write or SetFolder.
    const std::lock_guard lock(Guard());
    if (Folder().isEmpty())
        return;
    const QByteArray path = QFile::encodeName(Path(Folder()));
    int fd = OpenLog(path);
    if (fd < 0)
        return;
    struct stat st
    {};
    // The size is tested before the append, so a file of 1,048,575 bytes still takes one whole
    // line.
    if (fstat(fd, &st) == 0 && st.st_size >= kLimit) {
        ::close(fd);
        const QByteArray older = path + ".1";
        std::rename(path.constData(), older.constData());
        fd = OpenLog(path);
        if (fd < 0)
            return;
    }
    QString line = text;
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    const QByteArray bytes = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                              QStringLiteral(" [%1] ").arg(::getpid()) + line + u'\n')
                                 .toUtf8();
    // One write: lines of copies writing at once do not mix.
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    ::close(fd);
}

} // namespace ProblemLog
