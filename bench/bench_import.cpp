#include "archive/archivio.h"
#include "benchsupport.h"
#include "ledger/ledger.h"
#include "transfer/csvexport.h"
#include "transfer/csvimport.h"
#include "transfer/importwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The 100,000 cards of the large archive as the CSV export writes them, made once.
QString LargeCsv()
{
    QString path = QStringLiteral(VELMORA_BENCH_DATA) + QStringLiteral("importa100k.csv");
    if (!QFileInfo::exists(path))
        WriteCsvExport(path, LargeArchiveFolder(), nullptr, nullptr, nullptr);
    return path;
}

// A program folder with neither archive nor ledger: every run imports into the same state.
QString EmptyFolder()
{
    QString folder = QStringLiteral(VELMORA_BENCH_DATA) + QStringLiteral("importa/");
    QDir().mkpath(folder);
    QFile::remove(PercorsoArchivio(folder));
    QFile::remove(Ledger::path(folder));
    return folder;
}

// Peak resident memory, in bytes, of velmora-cli importing csv into an empty folder: a process
// of its own, so nothing else this benchmark did counts.
long long CliPeakMemory(const QString& csv)
{
    const QByteArray cli = QByteArrayLiteral(VELMORA_CLI);
    const QByteArray file = QFile::encodeName(csv);
    const QByteArray folder = QFile::encodeName(EmptyFolder());
    const pid_t child = fork();
    if (child == 0) {
        freopen("/dev/null", "w", stdout);
        execl(cli.constData(), cli.constData(), "importa", file.constData(), "--cartella", folder.constData(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage
    {};
    wait4(child, &status, 0, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// CPU seconds this process has used: what the other programs of a busy machine do not change.
double CpuSeconds()
{
    struct rusage usage
    {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of a plain read of the whole archive file.
double RawReadCpuSeconds(const QString& folder)
{
    const double start = CpuSeconds();
    RawReadSeconds(folder); // five reads
    return (CpuSeconds() - start) / 5;
}

} // namespace

// Importing 100,000 rows into an empty archive, against a raw read of an archive of the same
// size: the preview and the import together (best_ms, x_raw), as the command line runs them,
// and the import the user confirms after the preview alone (write_ms, write_x_raw); on a busy
// machine the CPU time of preview and import against that of the raw read (cpu_x_raw) tells
// the program's own share.
static void BM_Import100kRows(benchmark::State& state)
{
    const QString csv = LargeCsv();
    const QByteArray archive = QFile::encodeName(PercorsoArchivio(LargeArchiveFolder()));
    double best = 1e9;
    double bestImport = 1e9;
    double bestCpu = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = EmptyFolder();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        ImportPlan plan;
        ImportResult result;
        const bool planned = PlanImport(csv, folder, false, plan, nullptr);
        const auto previewed = std::chrono::steady_clock::now();
        if (!planned || !ApplyImport(plan, folder, result) || result.appended != 100000) {
            state.SkipWithError("import failed");
            return;
        }
        const auto end = std::chrono::steady_clock::now();
        bestCpu = std::min(bestCpu, CpuSeconds() - cpuStart);
        best = std::min(best, std::chrono::duration<double>(end - start).count());
        bestImport = std::min(bestImport, std::chrono::duration<double>(end - previewed).count());
    }
    const double raw = RawReadSeconds(LargeArchiveFolder());
    const double csvBytes = static_cast<double>(QFileInfo(csv).size());
    const long long peak = CliPeakMemory(csv);
    const long long baseline = CliPeakMemory(QStringLiteral(VELMORA_TEST_DATA "/import/formato_tab.csv"));
    state.counters["best_ms"] = best * 1000;
    state.counters["raw_ms"] = raw * 1000;
    state.counters["x_raw"] = best / raw;
    state.counters["cpu_x_raw"] = bestCpu / RawReadCpuSeconds(LargeArchiveFolder());
    state.counters["write_ms"] = bestImport * 1000;
    state.counters["write_x_raw"] = bestImport / raw;
    state.counters["csv_MB"] = csvBytes / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["x_csv"] = static_cast<double>(peak) / csvBytes;
    state.counters["above_base_x_csv"] = static_cast<double>(peak - baseline) / csvBytes;
}
BENCHMARK(BM_Import100kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The CSV export of the 100,000 cards, against the raw read.
static void BM_ExportCsv100k(benchmark::State& state)
{
    const QString folder = LargeArchiveFolder();
    const QString path = QStringLiteral(VELMORA_BENCH_DATA) + QStringLiteral("esporta100k.csv");
    MeasureAgainstRawRead(state, [&] { WriteCsvExport(path, folder, nullptr, nullptr, nullptr); });
}
BENCHMARK(BM_ExportCsv100k)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
