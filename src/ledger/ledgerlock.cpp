#include "ledger/ledgerlock.h"
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "ledger/ledgerstate.h"
#include "ledger/sqlitedb.h"
#include "platform/farbytelock.h"
#include "platform/systemerror.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// The ledger's turn, and the turnstile in front of it (slot 0 is the archive's own lock).
constexpr int kTurn = 1;
constexpr int kTurnstile = 2;
constexpr auto kPatience = std::chrono::seconds(15);
constexpr auto kRetry = std::chrono::milliseconds(2);

[[noreturn]] void fail(const QString& reason, LedgerError::Cause cause = LedgerError::Cause::Other)
{
    throw LedgerError(LedgerError::Kind::Inaccessible, reason, cause);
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

std::function<void(const QString&)>& waitNotice()
{
    static std::function<void(const QString&)> notice;
    return notice;
}

// The mark of the import that holds the ledger, once it has written its first cards; none when
// it cannot be told without waiting.
std::optional<AppendMarker> runningImport(const QString& programFolder)
{
    try {
        std::optional<SqliteDb> db = SqliteDb::open(Ledger::path(programFolder), SqliteDb::Mode::ReadOnly);
        if (!db)
            return std::nullopt;
        db->setBusyTimeout(0);
        return FindAppendMarker(*db);
    } catch (const LedgerError&) {
        return std::nullopt;
    }
}

[[noreturn]] void failBusy(const QString& programFolder)
{
    const std::optional<AppendMarker> import = runningImport(programFolder);
    if (!import)
        fail(LedgerBusyText(), LedgerError::Cause::Busy);
    fail(QStringLiteral("il registro è in uso da un'importazione avviata da %1 sul computer %2 il %3: riprovare "
                        "quando sarà terminata")
             .arg(import->user, import->computer,
                  QDateTime::fromSecsSinceEpoch(import->seconds).toString(QStringLiteral("dd/MM/yyyy 'alle' HH:mm"))),
         LedgerError::Cause::Importing);
}

} // namespace

void SetLedgerWaitNotice(std::function<void(const QString&)> notice)
{
    waitNotice() = std::move(notice);
}

LedgerLock::LedgerLock(const QString& programFolder, Patience patience)
{
    const QByteArray path = QFile::encodeName(PercorsoArchivio(programFolder));
    do {
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666); // a pipe never blocks
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        const int error = errno;
        throw ArchivioError(("apertura dell'archivio non riuscita: " + SystemErrorText(error)).toStdString(), error);
    }

    // The turnstile makes the copies take turns: a copy that has just saved must pass it again,
    // behind the one already waiting for the turn, so none waits out its patience while another
    // saves again and again.
    // Without patience each byte is tried once: a deadline already past.
    const auto deadline = patience == Patience::Wait ? std::chrono::steady_clock::now() + kPatience
                                                     : std::chrono::steady_clock::time_point::min();
    try {
        bool noticed = false;
        const auto take = [&](int slot) {
            if (lock(m_fd, slot, std::chrono::steady_clock::time_point::min()))
                return true;
            if (patience == Patience::Wait && waitNotice() && !std::exchange(noticed, true)) {
                waitNotice()(runningImport(programFolder)
                                 ? QStringLiteral("in attesa che l'importazione in corso termini…")
                                 : QStringLiteral("in attesa che un'altra copia del programma finisca di salvare…"));
            }
            return lock(m_fd, slot, deadline);
        };
        if (!take(kTurnstile))
            failBusy(programFolder);
        const bool turn = take(kTurn);
        unlock(m_fd, kTurnstile);
        if (!turn)
            failBusy(programFolder);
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
