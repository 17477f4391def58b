#include "archive/archivio.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static_assert(sizeof(TSchedaArticolo) == TSchedaArticolo::Dimensione,
              "cards are read straight into an array of records");

namespace {

constexpr off_t kRecord = TSchedaArticolo::Dimensione;
// Writers lock one byte far beyond any real end of file, so readers are never blocked and the
// lock never covers data.
constexpr off_t kLockOffset = off_t(1) << 42;

[[noreturn]] void fail(const QString& what, int error)
{
    throw ArchivioError((what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error))).toStdString());
}

void checkOpen(const Archivio& a)
{
    if (!a.aperto())
        throw ArchivioError("archivio non aperto");
}

// Exclusive lock of the archive for one write, released on scope exit.
class WriteLock
{
public:
    explicit WriteLock(int fd) : m_fd(fd)
    {
        struct flock lock
        {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kLockOffset;
        lock.l_len = 1;
        while (fcntl(m_fd, F_OFD_SETLKW, &lock) != 0) {
            if (errno != EINTR)
                fail(QStringLiteral("Blocco dell'archivio non riuscito"), errno);
        }
    }
    ~WriteLock()
    {
        struct flock lock
        {};
        lock.l_type = F_UNLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kLockOffset;
        lock.l_len = 1;
        fcntl(m_fd, F_OFD_SETLK, &lock);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    int m_fd;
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

void writeAll(int fd, const TSchedaArticolo& card, off_t offset)
{
    const auto* data = card.dati().data();
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(kRecord)) {
        const ssize_t n = pwrite(fd, data + done, kRecord - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Scrittura nell'archivio non riuscita"), errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fdatasync(fd) != 0)
        fail(QStringLiteral("Scrittura nell'archivio non riuscita"), errno);
}

} // namespace

Archivio::Archivio(Archivio&& other) noexcept
    : m_fd(other.m_fd), m_posizione(other.m_posizione), m_percorso(std::move(other.m_percorso))
{
    other.m_fd = -1;
}

Archivio& Archivio::operator=(Archivio&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_posizione = other.m_posizione;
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

Archivio ApriArchivio(const QString& programFolder)
{
    Archivio a;
    a.m_percorso = PercorsoArchivio(programFolder);
    const QByteArray path = QFile::encodeName(a.m_percorso);
    int fd;
    do {
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail(QStringLiteral("Apertura di ") + a.m_percorso + QStringLiteral(" non riuscita"), errno);
    struct stat st
    {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno ? errno : EINVAL;
        ::close(fd);
        fail(QStringLiteral("Apertura di ") + a.m_percorso + QStringLiteral(" non riuscita"), error);
    }
    a.m_fd = fd;
    return a;
}

int NumeroSchede(Archivio& a)
{
    checkOpen(a);
    return static_cast<int>(fileSize(a.m_fd) / kRecord);
}

TSchedaArticolo LeggiScheda(Archivio& a, int p)
{
    checkOpen(a);
    if (p < 1 || p > NumeroSchede(a))
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(p));
    TSchedaArticolo card;
    readAll(a.m_fd, card.dati().data(), kRecord, static_cast<off_t>(p - 1) * kRecord);
    a.m_posizione = p;
    return card;
}

void ScriviScheda(Archivio& a, int p, const TSchedaArticolo& scheda)
{
    checkOpen(a);
    WriteLock lock(a.m_fd);
    if (p < 1 || p > NumeroSchede(a))
        throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(p));
    writeAll(a.m_fd, scheda, static_cast<off_t>(p - 1) * kRecord);
    a.m_posizione = p;
}

int AccodaScheda(Archivio& a, const TSchedaArticolo& scheda)
{
    checkOpen(a);
    WriteLock lock(a.m_fd);
    // The real size is read under the lock: another copy of the program may just have appended.
    const int count = static_cast<int>(fileSize(a.m_fd) / kRecord);
    writeAll(a.m_fd, scheda, static_cast<off_t>(count) * kRecord);
    a.m_posizione = count + 1;
    return count + 1;
}

void ChiudiArchivio(Archivio& a)
{
    if (a.m_fd < 0)
        return;
    const int fd = a.m_fd;
    a.m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(QStringLiteral("Chiusura dell'archivio non riuscita"), errno);
}

void LeggiTutteLeSchede(Archivio& a, const std::function<bool(int, const TSchedaArticolo&)>& visit)
{
    checkOpen(a);
    const int count = NumeroSchede(a);
    constexpr int kChunk = 512;
    std::vector<TSchedaArticolo> buffer(kChunk);
    int position = a.m_posizione;
    while (position < count) {
        const int wanted = std::min(kChunk, count - position);
        const std::size_t bytes = static_cast<std::size_t>(wanted) * kRecord;
        readAll(a.m_fd, reinterpret_cast<unsigned char*>(buffer.data()), bytes, static_cast<off_t>(position) * kRecord);
        for (int i = 0; i < wanted; ++i) {
            ++position;
            a.m_posizione = position;
            if (!visit(position, buffer[static_cast<std::size_t>(i)]))
                return;
        }
    }
}
