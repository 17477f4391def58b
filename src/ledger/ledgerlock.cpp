#include "ledger/ledgerlock.h"
#include "archive/archivio.h"
#include "ledger/sqlitedb.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// The archive's own writers lock the byte at 2^42; this is the next one.
constexpr off_t kLockOffset = (off_t(1) << 42) + 1;
constexpr auto kPatience = std::chrono::seconds(15);
constexpr auto kRetry = std::chrono::milliseconds(2);

[[noreturn]] void fail(const QString& reason)
{
    throw LedgerError(LedgerError::Kind::Inaccessible, reason);
}

struct flock lockRequest(short type)
{
    struct flock lock
    {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockOffset;
    lock.l_len = 1;
    return lock;
}

} // namespace

LedgerLock::LedgerLock(const QString& programFolder)
{
    const QByteArray path = QFile::encodeName(PercorsoArchivio(programFolder));
    do {
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        throw ArchivioError("apertura dell'archivio non riuscita: " + std::string(std::strerror(errno)));

    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    struct flock lock = lockRequest(F_WRLCK);
    while (fcntl(m_fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        if (error != EAGAIN && error != EACCES && error != EINTR) {
            ::close(m_fd);
            fail(QStringLiteral("blocco dell'archivio non riuscito: ") + QString::fromLocal8Bit(std::strerror(error)));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::close(m_fd);
            fail(QStringLiteral("il registro è in uso da un'altra copia del programma"));
        }
        std::this_thread::sleep_for(kRetry);
        lock = lockRequest(F_WRLCK);
    }
}

LedgerLock::~LedgerLock()
{
    struct flock lock = lockRequest(F_UNLCK);
    fcntl(m_fd, F_OFD_SETLK, &lock);
    ::close(m_fd);
}
