#pragma once
#include <QString>

#include <functional>
#include <optional>

// Real faults for tests, made without special rights: the work runs in a forked child process.
struct ChildOutcome
{
    bool ran = false; // the child ran the work to its end (it was not killed, it did not crash)
    bool ok = false;  // what the work returned
    QString message;  // the error text the work reported
};

// Runs work in a child whose files may grow to at most limitBytes, with SIGXFSZ ignored, as the
// program ignores it: a write past the limit fails with EFBIG part-way, as on a full disk.
ChildOutcome RunWithFileSizeLimit(long long limitBytes, const std::function<bool(QString* message)>& work);

// Runs work in a child with its own mount namespace, after mounting a tmpfs of sizeBytes on
// folder (visible to the child only): a real full disk. Nothing when mounting is impossible
// (no administrator rights, or a container that forbids it).
std::optional<ChildOutcome> RunOnSmallTmpfs(const QString& folder, long long sizeBytes,
                                            const std::function<bool(QString* message)>& work);
