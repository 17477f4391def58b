#pragma once
#include <QString>
#include <cstdint>

// What the system says of a file that changes whenever any process writes it: size, times of
// the last change of data and of state, and identity. Cheap to take (one stat), and it works on
// network shares, where change notifications do not.
struct FileStamp
{
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;  // nanoseconds
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path);
