#pragma once
#include <QByteArray>
#include <QString>

// Whether a replaced file must be on the disk before the write reports success. Only a file the
// program writes again right before each use (the symbol picture of a print-out) skips the wait:
// a power cut costs nothing there, while every other file is something the user keeps.
enum class Durability
{
    Synced,
    CacheOnly
};

// The program's one way of writing a whole file. The bytes go to a new file beside the old one
// (unnamed while it is written, where the file system allows), every write is checked, the data
// is synced to the disk, and only then does the new file take the name: a full disk, a
// file-size limit or a crash at any moment leaves the old file exactly as it was, never an
// empty or half-written one. Errors read "<file>: <the system's reason in Italian>".
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(QString path, Durability durability = Durability::Synced);
    // A file not committed is discarded; the old one stays.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open();
    // Appends bytes; after a failure every later call fails too and keeps the first reason.
    bool write(const char* data, qsizetype size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
    // Syncs the data, puts the new file in place of the old one and syncs the folder.
    bool commit();

    const QString& errorString() const { return m_error; }

private:
    bool fail(int error);
    bool openNamed(const QByteArray& folder);
    bool giveName();
    void discard();

    QString m_path;
    Durability m_durability;
    QString m_error;
    int m_fd = -1;
    // The new file's name while it has one: from the start where unnamed files are not
    // available, otherwise only between linking it into the folder and the rename.
    QByteArray m_tempName;
};

// Writes data as the whole content of path through AtomicFileWriter. On failure returns false,
// leaves the old file and sets *error (when given) to "<file>: <reason>".
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error,
                         Durability durability = Durability::Synced);
