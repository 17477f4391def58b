#include "support/faultchild.h"

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitNoMount = 77;

// Forks; the child runs setUp and, when it succeeds, the work, and writes the work's message
// into a pipe. Returns the child's exit code (-1 when it did not exit normally).
int RunInChild(const std::function<bool()>& setUp, const std::function<bool(QString*)>& work, ChildOutcome& outcome)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(channel[0]);
        if (!setUp())
            _exit(kExitNoMount);
        QString message;
        const bool ok = work(&message);
        const QByteArray bytes = message.toUtf8();
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(channel[1], bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        _exit(ok ? kExitOk : kExitFailed);
    }
    ::close(channel[1]);
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.message = QString::fromUtf8(bytes);
    if (!WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

ChildOutcome FromExitCode(int code, ChildOutcome outcome)
{
    outcome.ran = code == kExitOk || code == kExitFailed;
    outcome.ok = code == kExitOk;
    return outcome;
}

} // namespace

ChildOutcome RunWithFileSizeLimit(long long limitBytes, const std::function<bool(QString*)>& work)
{
    ChildOutcome outcome;
    const auto setUp = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    const int code = RunInChild(setUp, work, outcome);
    return FromExitCode(code, outcome);
}

std::optional<ChildOutcome> RunOnSmallTmpfs(const QString& folder, long long sizeBytes,
                                            const std::function<bool(QString*)>& work)
{
    ChildOutcome outcome;
    const QByteArray path = folder.toLocal8Bit();
    const QByteArray options = "size=" + QByteArray::number(sizeBytes);
    const auto setUp = [&] {
        return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) == 0;
    };
    const int code = RunInChild(setUp, work, outcome);
    if (code == kExitNoMount)
        return std::nullopt;
    return FromExitCode(code, outcome);
}
