/*
 * Turns one stat() of a path, symbolic links followed, into a stamp that can be compared with an
 * earlier one.
 */
#include "platform/filestamp.h"

#include <QFile>
#include <sys/stat.h>

FileStamp StampOf(const QString& path)
{
    struct stat status
    {};
    // Every failure, not just a missing file, gives the default stamp, so two failed calls compare
    // equal.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    const auto nanoseconds = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(t.tv_nsec);
    };
    return {true,
            static_cast<std::int64_t>(status.st_size),
            nanoseconds(status.st_mtim),
            nanoseconds(status.st_ctim),
            static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino)};
}
