/*
 * Streams members into a zip through libarchive, which hands its output back to State::write and
 * so to the file writer. The constructor opens the file and then the archive; each member is a
 * header carrying its size, followed by that many bytes, hashed on the way in. Members must be
 * added before commit(), which closes the archive and then the file. A failed archive call is
 * reported with the file's own reason when it has one.
 */
#include "backup/zipwriter.h"

#include "backup/backuperror.h"
#include "backup/sha256.h"
#include "platform/atomicfile.h"

#include <QDateTime>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kChunk = qsizetype(1) << 20;

} // namespace

struct ZipWriter::State
{
    QString path;
    AtomicFileWriter file;
    archive* zip = nullptr;

    explicit State(const QString& target) : path(target), file(target) {}

    [[noreturn]] void fail()
    {
        // The file's own reason (a full disk) says more than the archive library's.
        const QString reason = !file.errorString().isEmpty()
                                   ? file.errorString()
                                   : path + QStringLiteral(": ") + QString::fromUtf8(archive_error_string(zip));
        throw BackupError(reason);
    }

    // Returning -1 makes the libarchive call in progress fail; header(), data() or commit() then
    // reaches fail(), which finds the reason in file.
    static la_ssize_t write(archive*, void* client, const void* buffer, size_t length)
    {
        auto* state = static_cast<State*>(client);
        if (!state->file.write(static_cast<const char*>(buffer), static_cast<qsizetype>(length)))
            return -1;
        return static_cast<la_ssize_t>(length);
    }

    void header(const QString& name, std::int64_t size)
    {
        archive_entry* entry = archive_entry_new();
        const QByteArray utf8 = name.toUtf8();
        archive_entry_set_pathname_utf8(entry, utf8.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, size);
        archive_entry_set_mtime(entry, QDateTime::currentSecsSinceEpoch(), 0);
        const int rc = archive_write_header(zip, entry);
        // Freed before rc is looked at, because fail() throws and would leave the entry behind.
        archive_entry_free(entry);
        if (rc != ARCHIVE_OK)
            fail();
    }

    void data(const char* bytes, qsizetype size, Sha256& hash)
    {
        hash.add(QByteArrayView(bytes, size));
        // A short count is a failure too, not just a negative one: libarchive takes no more bytes
        // than the header announced.
        if (archive_write_data(zip, bytes, static_cast<size_t>(size)) != static_cast<la_ssize_t>(size))
            fail();
    }
};

ZipWriter::ZipWriter(const QString& path) : m_state(std::make_unique<State>(path))
{
    if (!m_state->file.open())
        throw BackupError(m_state->file.errorString());
    m_state->zip = archive_write_new();
    archive_write_set_format_zip(m_state->zip);
    // Names in UTF-8, marked as such, so every system shows them alike.
    archive_write_set_options(m_state->zip, "zip:hdrcharset=UTF-8");
    // Stored, not deflated: even the quickest deflate takes many times longer than copying the
    // bytes, and the backup is taken while the user waits (at the program's end) or works.
    archive_write_set_options(m_state->zip, "zip:compression=store");
    // Unbuffered: each piece goes straight to the file, not through a copy in a block.
    archive_write_set_bytes_per_block(m_state->zip, 0);
    archive_write_set_bytes_in_last_block(m_state->zip, 1);
    if (archive_write_open2(m_state->zip, m_state.get(), nullptr, &State::write, nullptr, nullptr) != ARCHIVE_OK)
        m_state->fail();
}

ZipWriter::~ZipWriter()
{
    // Freeing also closes an archive that commit() never closed, which may still call
    // State::write; m_state is destroyed only after this body, so file is still there.
    if (m_state->zip)
        archive_write_free(m_state->zip);
}

BackupMember ZipWriter::addFile(const QString& name, const QString& sourcePath)
{
    const QByteArray encoded = QFile::encodeName(sourcePath);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        ThrowFileError(sourcePath, errno);
    // Type and size come from the open descriptor, not the path, so a file swapped in under the
    // same name cannot change them.
    struct stat info
    {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        ThrowFileError(sourcePath, error);
    }
    BackupMember member{name, info.st_size, {}};
    Sha256 hash;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    try {
        m_state->header(name, member.size);
        std::int64_t left = member.size;
        // A file of 2.5 MiB takes at least three reads, 1 + 1 + 0.5; an empty one skips the loop
        // and gets the hash of no bytes.
        while (left > 0) {
            const ssize_t got = ::read(fd, buffer.data(), static_cast<size_t>(std::min<std::int64_t>(left, kChunk)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                ThrowFileError(sourcePath, errno);
            // End of file with bytes still due: the header has already promised member.size, so
            // the member cannot be finished.
            if (got == 0)
                throw BackupError(sourcePath + QStringLiteral(": il file si è accorciato durante il backup"));
            m_state->data(buffer.constData(), got, hash);
            left -= got;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    member.sha256 = hash.hexDigest();
    return member;
}

BackupMember ZipWriter::addBytes(const QString& name, const QByteArray& bytes)
{
    Sha256 hash;
    m_state->header(name, bytes.size());
    if (!bytes.isEmpty())
        m_state->data(bytes.constData(), bytes.size(), hash);
    return {name, bytes.size(), hash.hexDigest()};
}

void ZipWriter::commit()
{
    // Closing writes the zip's central directory through State::write, so it has to come before
    // the file's own commit.
    if (archive_write_close(m_state->zip) != ARCHIVE_OK)
        m_state->fail();
    if (!m_state->file.commit())
        throw BackupError(m_state->file.errorString());
}
