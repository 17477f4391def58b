#include "ledger/ledgerlock.h"
#include "archive/archivio.h"
#include "ledger/sqlitedb.h"
#include "platform/farbytelock.h"
#include "platform/systemerror.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

// The ledger's turn, and the turnstile in front of it (slot 0 is the archive's own lock).
constexpr int kTurn = 1;
constexpr int kTurnstile = 2;
constexpr auto kPatience = std::chrono::seconds(15);
constexpr auto kRetry = std::chrono::milliseconds(2);

[[noreturn]] void fail(const QString& reason)
{
    throw LedgerError(LedgerError::Kind::Inaccessible, reason);
}

void unlock(int fd, int slot)
{
    struct flock lock = FarByteLock(F_UNLCK, slot);
    fcntl(fd, F_OFD_SETLK, &lock);
}

// Waits for the byte until the deadline; false when another copy still holds it then.
bool lock(int fd, int slot, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        struct flock request = FarByteLock(F_WRLCK, slot);
        if (fcntl(fd, F_OFD_SETLK, &request) == 0)
            return true;
        const int error = errno;
        if (error != EAGAIN && error != EACCES && error != EINTR)
            fail(QStringLiteral("blocco dell'archivio non riuscito: ") + SystemErrorText(error));
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kRetry);
    }
}

} // namespace

LedgerLock::LedgerLock(const QString& programFolder, Patience patience)
{
    const QByteArray path = QFile::encodeName(PercorsoArchivio(programFolder));
    do {
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        throw ArchivioError(("apertura dell'archivio non riuscita: " + SystemErrorText(errno)).toStdString());

    // The turnstile makes the copies take turns: a copy that has just saved must pass it again,
    // behind the one already waiting for the turn, so none waits out its patience while another
    // saves again and again.
    // Without patience each byte is tried once: a deadline already past.
    const auto deadline = patience == Patience::Wait ? std::chrono::steady_clock::now() + kPatience
                                                     : std::chrono::steady_clock::time_point::min();
    try {
        if (!lock(m_fd, kTurnstile, deadline))
            fail(LedgerBusyText());
        const bool turn = lock(m_fd, kTurn, deadline);
        unlock(m_fd, kTurnstile);
        if (!turn)
            fail(LedgerBusyText());
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

LedgerLock::~LedgerLock()
{
    unlock(m_fd, kTurn);
    ::close(m_fd);
}
