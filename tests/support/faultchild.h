#pragma once
#include <QByteArray>
#include <QString>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <functional>
#include <optional>
#include <sys/types.h>

// Real faults for tests, made without special rights: the work runs in a forked child process,
// which the test may limit, kill at a chosen moment or run beside another one.

// How a child process ended.
struct ChildEnd
{
    int exitCode = -1; // its exit code; -1 when a signal ended it
    int signal = 0;    // the signal that ended it; 0 when it exited
    bool exitedWith(int code) const { return signal == 0 && exitCode == code; }
    bool killed() const { return signal == SIGKILL; }
};

// A file system of its own for the child: a tmpfs of sizeBytes mounted on folder in a mount
// namespace of the child's own, so a real full disk that no other process sees.
struct SmallDisk
{
    QString folder;
    long long sizeBytes = 0;
};

// What the child runs under besides its work.
struct ChildFault
{
    // Its files may grow to at most that many bytes, with SIGXFSZ ignored as the program ignores
    // it: a write past the limit fails with EFBIG part-way, as on a full disk.
    std::optional<long long> fileSizeLimit;
    std::optional<SmallDisk> smallDisk; // needs administrator rights: else the child exits kNotSetUp

    static ChildFault withFileSizeLimit(std::optional<long long> bytes)
    {
        ChildFault fault;
        fault.fileSizeLimit = bytes;
        return fault;
    }
    static ChildFault onSmallDisk(const QString& folder, long long sizeBytes)
    {
        ChildFault fault;
        fault.smallDisk = SmallDisk{folder, sizeBytes};
        return fault;
    }
};

// In the child: sends bytes to the parent, which finds them in FaultChild::reported().
class ChildReport
{
public:
    explicit ChildReport(int fd) : m_fd(fd) {}
    void write(const void* data, std::size_t size);

private:
    int m_fd;
};

// A forked child process that runs a piece of work and exits with the code the work returns. A
// work that throws ends the child with kThrew, the exception's text on standard error. The
// child is killed and collected with the object if the test did not wait for it.
class FaultChild
{
public:
    static constexpr int kThrew = 3;
    static constexpr int kNotSetUp = 77;

    explicit FaultChild(const std::function<int(ChildReport&)>& work, const ChildFault& fault = {});
    explicit FaultChild(const std::function<int()>& work, const ChildFault& fault = {});
    FaultChild(FaultChild&& other) noexcept;
    FaultChild(const FaultChild&) = delete;
    FaultChild& operator=(const FaultChild&) = delete;
    FaultChild& operator=(FaultChild&&) = delete;
    ~FaultChild();

    // Waits for the end, reading what the child reports meanwhile.
    ChildEnd wait();
    // Kills the child with SIGKILL once delay has passed (the delay only picks the moment of the
    // kill; nothing waits for a condition), then collects it. A child that ended before is
    // collected as it ended.
    ChildEnd killAfter(std::chrono::microseconds delay);
    // Whether the child still runs. What it reports is read once it has ended, so a child that
    // reports more than a pipe holds must be waited for.
    bool running();

    const QByteArray& reported() const { return m_reported; }

private:
    void readReports();
    void collect(int status);

    pid_t m_pid = -1;
    int m_channel = -1;
    std::optional<ChildEnd> m_end;
    QByteArray m_reported;
};

// Makes a child that is about to run a program run it as a user who owns none of the test's
// files: the account nobody when the test runs as the administrator (who may write anything);
// any other user stays as it is. False when the account could not be changed.
bool BecomeAnotherUser();

// Limits the size of the files of this process (setrlimit RLIMIT_FSIZE); the caller decides what
// SIGXFSZ does. False when the limit could not be set.
bool LimitFileSize(long long bytes);

// The outcome of work run as a child by the two calls below.
struct ChildOutcome
{
    bool ran = false; // the child ran the work to its end (it was not killed, it did not crash)
    bool ok = false;  // what the work returned
    QString message;  // the error text the work reported
};

// Runs work in a child process as it is: a second copy of the program writing the same folder.
ChildOutcome RunInOtherProcess(const std::function<bool(QString* message)>& work);

// Runs work in a child whose files may grow to at most limitBytes (see ChildFault).
ChildOutcome RunWithFileSizeLimit(long long limitBytes, const std::function<bool(QString* message)>& work);

// Runs work in a child on a small disk of its own (see SmallDisk). Nothing when mounting is
// impossible (no administrator rights, or a container that forbids it).
std::optional<ChildOutcome> RunOnSmallTmpfs(const QString& folder, long long sizeBytes,
                                            const std::function<bool(QString* message)>& work);
