/*
 * Forks a child that sets up its fault, runs the work and reports bytes through a pipe, while the
 * parent reads that pipe to its end and then collects the exit status. The status is kept once
 * collected, and later calls answer from it instead of touching the pid again. The Run functions
 * at the end build on this, turning the reported bytes into a message and the exit code into
 * flags.
 */
#include "support/faultchild.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

bool MountSmallDisk(const SmallDisk& disk)
{
    const QByteArray path = disk.folder.toLocal8Bit();
    const QByteArray options = "size=" + QByteArray::number(disk.sizeBytes);
    // The order matters: the child first gets its own mount namespace, then makes all its mounts
    // private, since a shared mount would pass the tmpfs on to the parent's namespace.
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) == 0;
}

bool SetUp(const ChildFault& fault)
{
    if (fault.fileSizeLimit) {
        std::signal(SIGXFSZ, SIG_IGN);
        if (!LimitFileSize(*fault.fileSizeLimit))
            return false;
    }
    return !fault.smallDisk || MountSmallDisk(*fault.smallDisk);
}

// Runs in the child and never returns.
[[noreturn]] void RunChild(const std::function<int(ChildReport&)>& work, const ChildFault& fault, int channel)
{
    // The child leaves through _exit because it is a copy of the test process: a normal exit would
    // run the test's exit handlers and flush its copied stdio buffers a second time.
    if (!SetUp(fault))
        _exit(FaultChild::kNotSetUp);
    ChildReport report(channel);
    try {
        _exit(work(report));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child %d: %s\n", static_cast<int>(getpid()), e.what());
    } catch (...) {
        std::fprintf(stderr, "child %d: an exception\n", static_cast<int>(getpid()));
    }
    _exit(FaultChild::kThrew);
}

} // namespace

void ChildReport::write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    // A pipe may take only part of the bytes, so the loop sends the rest; an error other than
    // EINTR drops what is left.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

FaultChild::FaultChild(const std::function<int(ChildReport&)>& work, const ChildFault& fault)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // Both sides close the end they do not use: a write end left open in the parent would keep
    // readReports from ever seeing the end of the pipe.
    m_pid = fork();
    if (m_pid == 0) {
        ::close(channel[0]);
        RunChild(work, fault, channel[1]);
    }
    ::close(channel[1]);
    if (m_pid < 0) {
        ::close(channel[0]);
        throw std::runtime_error("fork");
    }
    m_channel = channel[0];
}

// Capturing work by reference is enough, as the child uses it and exits inside the delegated
// constructor.
FaultChild::FaultChild(const std::function<int()>& work, const ChildFault& fault)
    : FaultChild([&work](ChildReport&) { return work(); }, fault)
{}

// The source is left with -1 for both pid and channel, so its destructor neither kills the child
// nor closes the pipe.
FaultChild::FaultChild(FaultChild&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_channel(std::exchange(other.m_channel, -1)),
      m_end(std::exchange(other.m_end, std::nullopt)), m_reported(std::move(other.m_reported))
{}

FaultChild::~FaultChild()
{
    // The pid test matters after a move: kill with -1 would signal every process this user may
    // signal.
    if (m_pid > 0 && !m_end) {
        kill(m_pid, SIGKILL);
        wait();
    }
    if (m_channel >= 0)
        ::close(m_channel);
}

void FaultChild::readReports()
{
    char buffer[4096];
    for (ssize_t n; m_channel >= 0 && (n = ::read(m_channel, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        m_reported.append(buffer, n);
    }
    if (m_channel >= 0)
        ::close(m_channel);
    m_channel = -1;
}

void FaultChild::collect(int status)
{
    // An exit with code 3 gives {3, 0}, an end by SIGKILL gives {-1, 9}.
    ChildEnd end;
    if (WIFEXITED(status))
        end.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    m_end = end;
}

ChildEnd FaultChild::wait()
{
    if (m_end)
        return *m_end;
    // Reading comes before waitpid: a child that has filled the pipe blocks until someone reads,
    // so waiting first would hang both.
    readReports(); // to its end, which comes when the child ends
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    collect(status);
    return *m_end;
}

ChildEnd FaultChild::killAfter(std::chrono::microseconds delay)
{
    if (m_end)
        return *m_end;
    std::this_thread::sleep_for(delay);
    // A child that has already ended stays a zombie until it is collected, so its pid cannot
    // belong to another process here and the signal changes nothing.
    kill(m_pid, SIGKILL);
    return wait();
}

bool FaultChild::running()
{
    if (m_end)
        return false;
    int status = 0;
    // With WNOHANG the call returns 0 at once while the child runs, and its pid once it has ended.
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return true;
    collect(status);
    readReports();
    return false;
}

bool BecomeAnotherUser()
{
    constexpr gid_t kNobody = 65534;
    // The user is changed last, because a process that has given up root may no longer change its
    // groups.
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

bool LimitFileSize(long long bytes)
{
    // The hard limit is lowered with the soft one, so an unprivileged process cannot raise it
    // again.
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

namespace {

// Runs work as a child under fault: it reports its message and exits with whether it did its job.
ChildEnd RunReporting(const ChildFault& fault, const std::function<bool(QString*)>& work, ChildOutcome& outcome)
{
    FaultChild child(
        [&](ChildReport& report) {
            QString message;
            const bool ok = work(&message);
            const QByteArray bytes = message.toUtf8();
            report.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            return ok ? kExitOk : kExitFailed;
        },
        fault);
    const ChildEnd end = child.wait();
    outcome.message = QString::fromUtf8(child.reported());
    // Work that returns false exits with 1, giving ran true and ok false; an exception, a failed
    // set-up or a signal leaves both false.
    outcome.ran = end.exitedWith(kExitOk) || end.exitedWith(kExitFailed);
    outcome.ok = end.exitedWith(kExitOk);
    return end;
}

} // namespace

ChildOutcome RunInOtherProcess(const std::function<bool(QString* message)>& work)
{
    ChildOutcome outcome;
    RunReporting(ChildFault{}, work, outcome);
    return outcome;
}

ChildOutcome RunWithFileSizeLimit(long long limitBytes, const std::function<bool(QString* message)>& work)
{
    ChildOutcome outcome;
    RunReporting(ChildFault::withFileSizeLimit(limitBytes), work, outcome);
    return outcome;
}

std::optional<ChildOutcome> RunOnSmallTmpfs(const QString& folder, long long sizeBytes,
                                            const std::function<bool(QString* message)>& work)
{
    ChildOutcome outcome;
    // Only a failed set-up gives nothing; a child that crashed still gives an outcome, with ran
    // false.
    if (RunReporting(ChildFault::onSmallDisk(folder, sizeBytes), work, outcome).exitedWith(FaultChild::kNotSetUp))
        return std::nullopt;
    return outcome;
}
