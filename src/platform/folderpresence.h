#pragma once
#include <QString>

// A copy of the windowed program open on a program folder holds a shared lock on one byte of
// the archive far beyond any card for as long as it runs, so a restore can tell that files are
// in use and refuse to replace them. The system drops the lock of a process that ends.
class FolderPresence
{
public:
    // Nothing is held when the archive does not exist or cannot be opened.
    explicit FolderPresence(const QString& archivePath);
    FolderPresence(const FolderPresence&) = delete;
    FolderPresence& operator=(const FolderPresence&) = delete;
    ~FolderPresence();
    // Whether the lock is held (the archive existed and could be opened).
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Whether a copy of the program (this one included) holds its presence on the archive.
bool FolderInUse(const QString& archivePath);
