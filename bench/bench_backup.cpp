// A backup of the 100,000-card folder with a million movements, against copying its files with
// cp (targets: the backup at most 3 times the copy, the writers' lock held at most 1 time it).
#include "backup/backupfiles.h"
#include "backup/takebackup.h"
#include "benchsupport.h"
#include "ledger/ledger.h"
#include "ledgerfolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>

namespace {

// The best of a few runs of cp copying the archive and the ledger into a new folder.
double CopySeconds(const QString& folder, const QString& scratch)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        QDir(scratch).removeRecursively();
        QDir().mkpath(scratch);
        best = std::min(best, RunSeconds({"/bin/cp", (folder + ArchiveMember).toStdString(),
                                          Ledger::path(folder).toStdString(), scratch.toStdString()}));
    }
    QDir(scratch).removeRecursively();
    return best;
}

} // namespace

static void BM_Backup(benchmark::State& state)
{
    const QString folder = LedgerFolder();
    const QString backups = QStringLiteral(VELMORA_BENCH_DATA "backups/");
    const double copy = CopySeconds(folder, QStringLiteral(VELMORA_BENCH_DATA "cp/"));
    double best = 1e9;
    double lock = 1e9;
    for (auto _ : state) {
        QDir(backups).removeRecursively();
        const auto start = std::chrono::steady_clock::now();
        const BackupOutcome outcome = TakeBackup({folder, backups, false, true, false, false});
        best = std::min(best, MillisecondsSince(start) / 1000);
        lock = std::min(lock, std::chrono::duration<double>(outcome.lockHeld).count());
        state.counters["zip_mb"] = double(QFile(outcome.path).size()) / 1e6;
    }
    QDir(backups).removeRecursively();
    state.counters["cp_ms"] = copy * 1000;
    state.counters["backup_ms"] = best * 1000;
    state.counters["lock_ms"] = lock * 1000;
    state.counters["x_cp"] = best / copy;
    state.counters["limit_x_cp"] = 3;
    state.counters["lock_x_cp"] = lock / copy;
    state.counters["limit_lock_x_cp"] = 1;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
