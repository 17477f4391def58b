#include "archive/archivio.h"

#include "platform/farbytelock.h"
#include "platform/problemlog.h"
#include "platform/systemerror.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static_assert(sizeof(TSchedaArticolo) == TSchedaArticolo::Size, "cards are read straight into an array of records");

namespace {

constexpr off_t kRecord = TSchedaArticolo::Size;

[[noreturn]] void fail(const QString& what, int error)
{
    throw ArchivioError((what + QStringLiteral(": ") + SystemErrorText(error)).toStdString(), error);
}

void checkOpen(const Archivio& a)
{
    if (!a.aperto())
        throw ArchivioError("archivio non aperto");
}

// Lock of the archive for one write (exclusive) or one read (shared), released on scope exit.
// Readers share it, so they never wait for each other; a reader waits for a write in progress
// and so sees every card whole, as it was before or after the write. While the same open
// archive holds it already (an ArchiveBatch reading its own cards), nothing is asked again:
// a second request on the same open file would change the lock held and then drop it.
class ArchiveLock
{
public:
    enum Kind : short
    {
        Read = F_RDLCK,
        Write = F_WRLCK
    };

    ArchiveLock(int fd, Kind kind, bool& held) : m_fd(fd), m_held(held)
    {
        if (m_held)
            return;
        struct flock lock = range(kind);
        while (fcntl(m_fd, F_OFD_SETLKW, &lock) != 0) {
            if (errno != EINTR)
                fail(QStringLiteral("Blocco dell'archivio non riuscito"), errno);
        }
        m_held = m_taken = true;
    }
    ~ArchiveLock()
    {
        if (!m_taken)
            return;
        struct flock lock = range(F_UNLCK);
        fcntl(m_fd, F_OFD_SETLK, &lock);
        m_held = false;
    }
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;

private:
    static struct flock range(short type) { return FarByteLock(type, 0); }

    int m_fd;
    bool& m_held;
    bool m_taken = false;
};

off_t fileSize(int fd)
{
    struct stat st
    {};
    if (fstat(fd, &st) != 0)
        fail(QStringLiteral("Lettura della dimensione dell'archivio non riuscita"), errno);
    return st.st_size;
}

// Reads exactly size bytes at offset; a short read means the file ended inside a card.
void readAll(int fd, unsigned char* data, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(QStringLiteral("Lettura dell'archivio non riuscita"), errno);
        if (n == 0)
            throw ArchivioError("scheda incompleta nell'archivio");
        done += static_cast<std::size_t>(n);
    }
}

// Writes size bytes at offset, without waiting for the disk.
void writeBytes(int fd, const unsigned char* data, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Scrittura nell'archivio non riuscita"), errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void syncData(int fd)
{
    if (fdatasync(fd) != 0)
        fail(QStringLiteral("Scrittura nell'archivio non riuscita"), errno);
}

void writeAll(int fd, const TSchedaArticolo& card, off_t offset)
{
    writeBytes(fd, card.data().data(), static_cast<std::size_t>(kRecord), offset);
    syncData(fd);
}

} // namespace

QString ArchiveUnreachableText()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\n"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                          "programma.");
}

QString ArchiveErrorMessage(const ArchivioError& error)
{
    const QString what = QString::fromStdString(error.what());
    ProblemLog::Write(QStringLiteral("archivio: %1 (errno %2)").arg(what).arg(error.systemError()));
    switch (error.systemError()) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Attenzione: spazio insufficiente sul disco della cartella del programma: l'archivio "
                              "non può essere aggiornato.\n\n"
                              "Liberare spazio sul disco e riprovare.");
    default:
        return ArchiveUnreachableText();
    }
}

Archivio::Archivio(Archivio&& other) noexcept
    : m_fd(other.m_fd), m_missing(other.m_missing), m_posizione(other.m_posizione), m_locked(other.m_locked),
      m_percorso(std::move(other.m_percorso))
{
    other.m_fd = -1;
}

Archivio& Archivio::operator=(Archivio&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_missing = other.m_missing;
        m_posizione = other.m_posizione;
        m_locked = other.m_locked;
        m_percorso = std::move(other.m_percorso);
        other.m_fd = -1;
    }
    return *this;
}

Archivio::~Archivio()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString PercorsoArchivio(const QString& programFolder)
{
    return programFolder + QStringLiteral("Schedario_Articoli.edb");
}

namespace {

// Opens the archive file with flags; -1 with errno set when it cannot be opened. Anything but a
// regular file (a folder, a FIFO, a device) is refused: reading it could block or mislead.
int openArchiveFile(const QString& path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    // Without waiting: a named pipe under the archive's name would otherwise block the open.
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st
    {};
    const bool examined = fstat(fd, &st) == 0;
    if (!examined || !S_ISREG(st.st_mode)) {
        // A pipe or a device says "not a regular file" (ESPIPE's text).
        const int error = !examined ? errno : (S_ISDIR(st.st_mode) ? EISDIR : ESPIPE);
        ::close(fd);
        errno = error;
        return -1;
    }
    // Regular files never block: the flag only kept a FIFO from holding the opening.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

Archivio ApriArchivio(const QString& programFolder)
{
    Archivio a;
    a.m_percorso = PercorsoArchivio(programFolder);
    a.m_fd = openArchiveFile(a.m_percorso, O_RDWR | O_CREAT);
    if (a.m_fd < 0)
        fail(QStringLiteral("Apertura di ") + a.m_percorso + QStringLiteral(" non riuscita"), errno);
    return a;
}

Archivio OpenArchiveForReading(const QString& programFolder)
{
    Archivio a;
    a.m_percorso = PercorsoArchivio(programFolder);
    a.m_fd = openArchiveFile(a.m_percorso, O_RDONLY);
    // No archive yet in a folder that exists: nothing to read. A missing folder is a failure.
    if (a.m_fd < 0 && errno == ENOENT && QFileInfo(programFolder).isDir())
        a.m_missing = true;
    else if (a.m_fd < 0)
        fail(QStringLiteral("Apertura di ") + a.m_percorso + QStringLiteral(" non riuscita"), errno);
    return a;
}

bool HoldForReading(Archivio& a, bool wait)
{
    checkOpen(a);
    if (a.m_fd < 0 || a.m_locked)
        return true;
    // Released when the archive is closed: closing the file drops its locks.
    struct flock lock = FarByteLock(F_RDLCK, 0);
    while (fcntl(a.m_fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
        if (!wait && (errno == EAGAIN || errno == EACCES))
            return false;
        if (errno != EINTR)
            fail(QStringLiteral("Blocco dell'archivio non riuscito"), errno);
    }
    a.m_locked = true;
    return true;
}

void ReadWithoutLocks(Archivio& a)
{
    a.m_locked = true;
}

int NumeroSchede(Archivio& a)
{
    checkOpen(a);
    if (a.m_fd < 0)
        return 0;
    return static_cast<int>(fileSize(a.m_fd) / kRecord);
}

TSchedaArticolo LeggiScheda(Archivio& a, int p)
{
    checkOpen(a);
    if (p < 1 || p > NumeroSchede(a))
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(p));
    TSchedaArticolo card;
    ArchiveLock lock(a.m_fd, ArchiveLock::Read, a.m_locked);
    readAll(a.m_fd, card.data().data(), kRecord, static_cast<off_t>(p - 1) * kRecord);
    a.m_posizione = p;
    return card;
}

void ScriviScheda(Archivio& a, int p, const TSchedaArticolo& scheda)
{
    checkOpen(a);
    ArchiveLock lock(a.m_fd, ArchiveLock::Write, a.m_locked);
    if (p < 1 || p > NumeroSchede(a))
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(p));
    writeAll(a.m_fd, scheda, static_cast<off_t>(p - 1) * kRecord);
    a.m_posizione = p;
}

int AccodaScheda(Archivio& a, const TSchedaArticolo& scheda)
{
    checkOpen(a);
    ArchiveLock lock(a.m_fd, ArchiveLock::Write, a.m_locked);
    // The real size is read under the lock: another copy of the program may just have appended.
    const int count = static_cast<int>(fileSize(a.m_fd) / kRecord);
    writeAll(a.m_fd, scheda, static_cast<off_t>(count) * kRecord);
    a.m_posizione = count + 1;
    return count + 1;
}

void ChiudiArchivio(Archivio& a)
{
    a.m_missing = false;
    if (a.m_fd < 0)
        return;
    const int fd = a.m_fd;
    a.m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(QStringLiteral("Chiusura dell'archivio non riuscita"), errno);
}

TSchedaArticolo ReadOneCard(const QString& programFolder, int p)
{
    Archivio archivio = OpenArchiveForReading(programFolder);
    TSchedaArticolo scheda = LeggiScheda(archivio, p);
    ChiudiArchivio(archivio);
    return scheda;
}

void ReadCards(Archivio& a, const std::function<bool(int, const TSchedaArticolo&)>& visit)
{
    checkOpen(a);
    const int count = NumeroSchede(a);
    constexpr int kChunk = 512;
    std::vector<TSchedaArticolo> buffer(kChunk);
    int position = a.m_posizione;
    while (position < count) {
        const int wanted = std::min(kChunk, count - position);
        const std::size_t bytes = static_cast<std::size_t>(wanted) * kRecord;
        {
            ArchiveLock lock(a.m_fd, ArchiveLock::Read, a.m_locked);
            readAll(a.m_fd, reinterpret_cast<unsigned char*>(buffer.data()), bytes,
                    static_cast<off_t>(position) * kRecord);
        }
        for (int i = 0; i < wanted; ++i) {
            ++position;
            a.m_posizione = position;
            if (!visit(position, buffer[static_cast<std::size_t>(i)]))
                return;
        }
    }
}

struct ArchiveBatch::Lock
{
    explicit Lock(Archivio& a) : lock(a.m_fd, ArchiveLock::Write, a.m_locked) {}
    ArchiveLock lock;
};

ArchiveBatch::ArchiveBatch(Archivio& archivio) : m_archivio(archivio)
{
    checkOpen(archivio);
    m_lock = std::make_unique<Lock>(archivio);
    m_sizeBefore = fileSize(archivio.m_fd);
    m_countBefore = static_cast<int>(m_sizeBefore / kRecord);
    m_count = m_countBefore;
    // A partial record at the end is overwritten by the first append: keep it to put it back.
    m_tail.resize(static_cast<std::size_t>(m_sizeBefore - off_t(m_countBefore) * kRecord));
    if (!m_tail.empty())
        readAll(archivio.m_fd, m_tail.data(), m_tail.size(), off_t(m_countBefore) * kRecord);
}

ArchiveBatch::~ArchiveBatch()
{
    if (!m_committed)
        rollback(nullptr);
}

TSchedaArticolo ArchiveBatch::read(int p)
{
    if (p < 1 || p > m_count)
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(p));
    TSchedaArticolo card;
    readAll(m_archivio.m_fd, card.data().data(), kRecord, static_cast<off_t>(p - 1) * kRecord);
    return card;
}

void ArchiveBatch::readFrom(int first, const std::function<bool(int, const TSchedaArticolo&)>& visit)
{
    ReadCardsFrom(m_archivio, first, visit);
}

int ArchiveBatch::append(const TSchedaArticolo* cards, int n)
{
    const int first = m_count + 1;
    m_dirty = true;
    m_synced = false;
    const off_t offset = static_cast<off_t>(m_count) * kRecord;
    const auto size = static_cast<std::size_t>(n) * kRecord;
    writeBytes(m_archivio.m_fd, cards->data().data(), size, offset);
    // Start writing to the disk now, so that commit() waits for little more than the last cards.
    sync_file_range(m_archivio.m_fd, offset, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    m_count += n;
    return first;
}

void ArchiveBatch::overwrite(int p, const TSchedaArticolo& card)
{
    // Cards this batch appended go with the truncation; earlier ones are kept to be put back.
    if (p <= m_countBefore)
        m_undo.emplace_back(p, read(p));
    else if (p > m_count)
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(p));
    m_dirty = true;
    m_synced = false;
    writeBytes(m_archivio.m_fd, card.data().data(), static_cast<std::size_t>(kRecord),
               static_cast<off_t>(p - 1) * kRecord);
}

void ArchiveBatch::sync()
{
    syncData(m_archivio.m_fd);
    m_synced = true;
}

void ArchiveBatch::commit()
{
    if (!m_synced)
        syncData(m_archivio.m_fd);
    m_committed = true;
    m_lock.reset();
}

bool ArchiveBatch::rollback(QString* error)
{
    if (m_committed)
        return false;
    m_committed = true; // whatever happens now, only once
    if (!m_dirty) {
        m_lock.reset();
        return true;
    }
    const int fd = m_archivio.m_fd;
    try {
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
            writeBytes(fd, it->second.data().data(), static_cast<std::size_t>(kRecord),
                       static_cast<off_t>(it->first - 1) * kRecord);
        const off_t whole = off_t(m_countBefore) * kRecord;
        while (ftruncate(fd, whole) != 0) {
            if (errno != EINTR)
                fail(QStringLiteral("Ripristino dell'archivio non riuscito"), errno);
        }
        if (!m_tail.empty())
            writeBytes(fd, m_tail.data(), m_tail.size(), whole);
        syncData(fd);
    } catch (const ArchivioError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        m_lock.reset();
        return false;
    }
    m_lock.reset();
    return true;
}

void ArchiveBatch::putBack(int count, const std::vector<std::pair<int, QByteArray>>& cards)
{
    const int fd = m_archivio.m_fd;
    const off_t whole = off_t(count) * kRecord;
    // Never longer than it is: cards past its end are not made up.
    const off_t size = fileSize(fd);
    QByteArray tail;
    for (const auto& [position, bytes] : cards) {
        if (position == count + 1 && bytes.size() < kRecord) {
            tail = bytes;
        } else if (position >= 1 && position <= count && bytes.size() == kRecord) {
            if (static_cast<off_t>(position) * kRecord > size)
                continue;
            writeBytes(fd, reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(kRecord),
                       static_cast<off_t>(position - 1) * kRecord);
        } else {
            throw ArchivioError("scheda da ripristinare non valida alla posizione " + std::to_string(position));
        }
    }
    const bool longer = size > whole;
    while (longer && ftruncate(fd, whole) != 0) {
        if (errno != EINTR)
            fail(QStringLiteral("Ripristino dell'archivio non riuscito"), errno);
    }
    if (longer && !tail.isEmpty())
        writeBytes(fd, reinterpret_cast<const unsigned char*>(tail.constData()), std::size_t(tail.size()), whole);
    syncData(fd);
    // What the batch would put back on a rollback is what was there before this.
    m_undo.clear();
    m_dirty = false;
    m_synced = true;
    m_count = m_countBefore = static_cast<int>(std::min(size, whole) / kRecord);
}

void ReadCardsFrom(Archivio& a, int first, const std::function<bool(int, const TSchedaArticolo&)>& visit)
{
    if (first < 1)
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(first));
    a.m_posizione = first - 1;
    ReadCards(a, visit);
}
