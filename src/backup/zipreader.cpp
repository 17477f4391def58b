/*
 * Reads a backup in two passes over the same zip file. The constructor walks the entries, vets
 * their names, types and sizes, loads the manifest and matches it in both directions with what the
 * zip holds. The second pass, readMembers, opens the file again, hashes each member against that
 * manifest and writes under a folder those its callback picks. Only the path and the manifest
 * carry over, so the second pass checks again that the file still agrees. Failures leave as
 * exceptions, and files extracted before one stay in the folder.
 */
#include "backup/zipreader.h"

#include "backup/backuperror.h"
#include "backup/backupfiles.h"
#include "backup/sha256.h"

#include <QDir>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <locale.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace {

// Room for the positions of a few million disagreeing cards; more is no manifest of ours.
constexpr qint64 kManifestMaxBytes = qint64(32) << 20;
constexpr la_int64_t kReadBlock = 1 << 16;

using ZipHandle = std::unique_ptr<archive, decltype(&archive_read_free)>;

// Member names are UTF-8; the archive library gives them through the thread's locale, which
// must then be able to hold them whatever the process's own locale is.
class Utf8Names
{
public:
    // Null where the system has no such locale; the thread then keeps its own and the destructor
    // has nothing to undo.
    Utf8Names() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr)))
    {
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~Utf8Names()
    {
        if (m_locale) {
            // The old locale goes back before the other is freed: a thread must not be left using
            // a freed locale.
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = nullptr;
};

ZipHandle openZip(const QString& path)
{
    // Freeing the handle also closes the file, so a throw here or in a caller's loop releases
    // both.
    ZipHandle zip(archive_read_new(), &archive_read_free);
    // Zip files only, read through their central directory.
    archive_read_support_format_zip_seekable(zip.get());
    if (archive_read_open_filename(zip.get(), QFile::encodeName(path).constData(), kReadBlock) != ARCHIVE_OK) {
        if (!QFile::exists(path))
            ThrowFileError(path, ENOENT);
        throw BackupError(QStringLiteral("il file non è un archivio zip leggibile (%1)")
                              .arg(QString::fromUtf8(archive_error_string(zip.get()))));
    }
    return zip;
}

[[noreturn]] void damaged(archive* zip)
{
    throw BackupError(QStringLiteral("il backup è danneggiato (%1)").arg(QString::fromUtf8(archive_error_string(zip))));
}

// The next member; false after the last.
bool nextEntry(archive* zip, archive_entry** entry)
{
    // The entry belongs to the handle and is reused by the next call, so callers copy what they
    // need from it before moving on.
    const int rc = archive_read_next_header(zip, entry);
    if (rc == ARCHIVE_EOF)
        return false;
    // A warning says only that a name has no form in the system's locale: names are read as UTF-8.
    if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN)
        damaged(zip);
    return true;
}

QString entryName(archive_entry* entry)
{
    const char* utf8 = archive_entry_pathname_utf8(entry);
    // With no UTF-8 form the raw name is taken; with neither, the name is empty, which
    // IsSafeMemberName refuses.
    const char* raw = utf8 ? utf8 : archive_entry_pathname(entry);
    return raw ? QString::fromUtf8(raw) : QString();
}

bool isAllowedName(const QString& name)
{
    // At least one character must follow the slash, so the documents folder alone does not pass as
    // a file.
    return DataMembers().contains(name) || name == ManifestMember ||
           (name.startsWith(DocumentsFolder + QLatin1Char('/')) && name.size() > DocumentsFolder.size() + 1);
}

// The bytes of the current member, size of them at most; throws when there are more.
QByteArray readSmallMember(archive* zip, qint64 size)
{
    // One byte of spare room tells a full member from an oversized one: for a declared 100, a read
    // that brings got to 101 throws, while at 100 there is still room for the read that returns 0
    // at the end.
    QByteArray bytes(size + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        const la_ssize_t n = archive_read_data(zip, bytes.data() + got, static_cast<size_t>(size + 1 - got));
        if (n < 0)
            damaged(zip);
        if (n == 0)
            break;
        got += n;
        if (got > size)
            throw BackupError(QStringLiteral("il contenuto del backup è più grande di quanto dichiarato"));
    }
    bytes.truncate(got);
    return bytes;
}

// Creates the folders of name under root, refusing any that is not a plain folder.
void makeFolders(const QString& root, const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    QString path = root;
    // The last part is the file itself: for a/b/c the loop makes a and a/b only.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        const QByteArray encoded = QFile::encodeName(path);
        if (::mkdir(encoded.constData(), 0755) != 0 && errno != EEXIST)
            ThrowFileError(path, errno);
        struct stat info
        {};
        // Looks at the path itself, not through a link: a link to a folder, which mkdir reports as
        // existing, is refused here, so nothing is written outside root.
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            throw BackupError(QDir::toNativeSeparators(path) + QStringLiteral(": non è una cartella"));
    }
}

// One member being written out. Dropped without finish, it closes its descriptor and leaves the
// partial file for the owner of the folder to deal with.
class ExtractedFile
{
public:
    ExtractedFile(const QString& root, const QString& name) : m_path(root + QLatin1Char('/') + name)
    {
        makeFolders(root, name);
        // Fails when the name is already taken, by a file or a link, so extraction never
        // overwrites anything.
        m_fd =
            ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (m_fd < 0)
            ThrowFileError(m_path, errno);
    }
    ~ExtractedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ExtractedFile(const ExtractedFile&) = delete;
    ExtractedFile& operator=(const ExtractedFile&) = delete;

    void write(const char* data, size_t size) { WriteAllBytes(m_fd, data, size, m_path); }
    // On the disk before the restore puts it in place.
    void finish()
    {
        if (::fsync(m_fd) != 0)
            ThrowFileError(m_path, errno);
        // Given up before the close, so that a throw below does not make the destructor close the
        // same number again, which by then may belong to another file.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0 && errno != EINTR)
            ThrowFileError(m_path, errno);
    }

private:
    QString m_path;
    int m_fd = -1;
};

void checkRoom(const QString& folder, std::int64_t needed)
{
    struct statvfs disk
    {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        ThrowFileError(folder, errno);
    // Blocks open to ordinary users, not those reserved for root, times the unit they are counted
    // in.
    const auto free = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
    if (static_cast<unsigned long long>(needed) > free) {
        // Megabytes rounded up: 2,500,000 bytes are shown as 3, and a single byte as 1 rather than
        // 0.
        throw BackupError(QStringLiteral("%1: spazio insufficiente per il contenuto del backup (%2 MB)")
                              .arg(QDir::toNativeSeparators(folder))
                              .arg((needed + 999999) / 1000000));
    }
}

} // namespace

bool IsSafeMemberName(const QString& name)
{
    if (name.isEmpty() || name.size() > 4096 || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    // The split keeps empty parts, so a doubled or trailing slash is refused along with the dot
    // names.
    for (const QString& part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    }
    return true;
}

BackupReader::BackupReader(QString path) : m_path(std::move(path))
{
    // Must outlive the whole walk, since names are converted as the entries are read.
    const Utf8Names names;
    ZipHandle zip = openZip(m_path);
    std::map<QString, std::int64_t> sizes;
    std::optional<QByteArray> manifestBytes;
    archive_entry* entry = nullptr;
    while (nextEntry(zip.get(), &entry)) {
        QString name = entryName(entry);
        const auto type = archive_entry_filetype(entry);
        // Folder entries end in a slash, which would leave an empty last part and fail the check
        // below.
        if (type == AE_IFDIR && name.endsWith(QLatin1Char('/')))
            name.chop(1);
        if (!IsSafeMemberName(name)) {
            throw BackupError(QStringLiteral("il backup contiene un percorso non ammesso (\"%1\"): non viene letto")
                                  .arg(name.left(200)));
        }
        // The documents folder's own entry is let through, but only as a folder.
        if (!isAllowedName(name) && !(type == AE_IFDIR && name == DocumentsFolder))
            throw BackupError(
                QStringLiteral("il file non è un backup di Velmora (contiene \"%1\")").arg(name.left(200)));
        if (type == AE_IFDIR)
            continue;
        if (type != AE_IFREG || archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            throw BackupError(QStringLiteral("il backup contiene \"%1\", che non è un file").arg(name.left(200)));
        if (archive_entry_is_encrypted(entry))
            throw BackupError(QStringLiteral("il backup contiene \"%1\" cifrato").arg(name.left(200)));
        if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0)
            throw BackupError(QStringLiteral("il backup è danneggiato (manca la dimensione di \"%1\")").arg(name));
        // A second entry of the same name would make it unclear which one the manifest describes.
        if (!sizes.emplace(name, archive_entry_size(entry)).second)
            throw BackupError(QStringLiteral("il backup contiene due volte \"%1\"").arg(name.left(200)));
        if (name == ManifestMember) {
            if (archive_entry_size(entry) > kManifestMaxBytes)
                throw BackupError(QStringLiteral("il contenuto del backup è troppo grande per essere suo"));
            manifestBytes = readSmallMember(zip.get(), archive_entry_size(entry));
        } else if (archive_read_data_skip(zip.get()) != ARCHIVE_OK) {
            damaged(zip.get());
        }
    }
    if (!manifestBytes)
        throw BackupError(QStringLiteral("il file non è un backup di Velmora (manca %1)").arg(ManifestMember));
    QString reason;
    std::optional<BackupManifest> manifest = ManifestFromJson(*manifestBytes, &reason);
    if (!manifest)
        throw BackupError(reason);
    // The manifest does not list itself, so it leaves the map before the two are compared.
    sizes.erase(ManifestMember);
    // Each match is erased from the map. A name the manifest lists twice is therefore missing the
    // second time, and whatever remains afterwards is in the zip but unlisted.
    for (const BackupMember& m : manifest->members) {
        const auto it = sizes.find(m.name);
        if (it == sizes.end())
            throw BackupError(QStringLiteral("il backup è incompleto: manca \"%1\"").arg(m.name.left(200)));
        if (it->second != m.size)
            throw BackupError(QStringLiteral("il backup è danneggiato: \"%1\" non ha la dimensione registrata")
                                  .arg(m.name.left(200)));
        if (!IsSafeMemberName(m.name) || !isAllowedName(m.name) || m.name == ManifestMember)
            throw BackupError(QStringLiteral("il contenuto del backup è incompleto"));
        sizes.erase(it);
    }
    if (!sizes.empty()) {
        throw BackupError(QStringLiteral("il backup contiene \"%1\", che il suo contenuto non elenca")
                              .arg(sizes.begin()->first.left(200)));
    }
    m_manifest = std::move(*manifest);
}

void BackupReader::readMembers(const QString& folder, const std::function<bool(const QString& name)>& extract) const
{
    // Adds up the full sizes of the chosen members before anything is written. The callback is
    // asked here and again at extraction, so it must give the same answer both times.
    std::int64_t needed = 0;
    for (const BackupMember& m : m_manifest.members) {
        if (extract(m.name))
            needed += m.size;
    }
    if (needed > 0)
        checkRoom(folder, needed);

    const Utf8Names names;
    ZipHandle zip = openZip(m_path);
    std::set<QString> seen;
    archive_entry* entry = nullptr;
    while (nextEntry(zip.get(), &entry)) {
        const QString name = entryName(entry);
        const BackupMember* member = m_manifest.member(name);
        if (archive_entry_filetype(entry) == AE_IFDIR || name == ManifestMember || !member) {
            // Checked when the backup was opened: a file that changed since is refused below.
            if (archive_entry_filetype(entry) != AE_IFDIR && name != ManifestMember)
                throw BackupError(QStringLiteral("il backup è cambiato durante la lettura"));
            archive_read_data_skip(zip.get());
            continue;
        }
        seen.insert(name);
        // Stays empty for a member that is not extracted, which is still read and hashed in full:
        // a callback that always says false makes this a pure check.
        std::optional<ExtractedFile> file;
        if (extract(name))
            file.emplace(folder, name);
        Sha256 hash;
        std::int64_t total = 0;
        for (;;) {
            // Each piece as the library holds it, not copied: a stored member straight from the file.
            const void* block = nullptr;
            size_t n = 0;
            la_int64_t offset = 0;
            const int rc = archive_read_data_block(zip.get(), &block, &n, &offset);
            if (rc == ARCHIVE_EOF)
                break;
            if (rc != ARCHIVE_OK)
                damaged(zip.get());
            // Pieces must follow one another without a gap: after 65536 bytes the next has to
            // start at 65536, or the hash would join bytes that are not adjacent.
            if (offset != total)
                throw BackupError(QStringLiteral("il backup è danneggiato: \"%1\" è incompleto").arg(name));
            total += static_cast<std::int64_t>(n);
            // Tested before the write, so a file never grows past the size checkRoom counted.
            if (total > member->size)
                throw BackupError(
                    QStringLiteral("il backup è danneggiato: \"%1\" è più grande di quanto dichiarato").arg(name));
            hash.add(QByteArrayView(static_cast<const char*>(block), static_cast<qsizetype>(n)));
            if (file)
                file->write(static_cast<const char*>(block), n);
        }
        if (total != member->size)
            throw BackupError(QStringLiteral("il backup è danneggiato: \"%1\" è incompleto").arg(name));
        // Both sides are compared as text, so the manifest's checksum has to be in lower-case
        // hexadecimal like hexDigest's.
        if (hash.hexDigest() != member->sha256)
            throw BackupError(QStringLiteral("il backup è danneggiato: \"%1\" è stato modificato").arg(name));
        // Synced only once size and checksum are right; on a mismatch the throw above skips this.
        if (file)
            file->finish();
    }
    // The loop meets only what the zip holds now, so a member gone since the first pass shows up
    // as a smaller count here.
    if (seen.size() != m_manifest.members.size())
        throw BackupError(QStringLiteral("il backup è cambiato durante la lettura"));
}
