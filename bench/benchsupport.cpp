#include "benchsupport.h"
#include "archive/archivio.h"
#include "support/archivebuilder.h"

#include "platform/appsetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kCards = 100000;
}

QString LargeArchiveFolder()
{
    const QString folder = QStringLiteral(VELMORA_BENCH_DATA) + QStringLiteral("archivio100k/");
    const QString path = PercorsoArchivio(folder);
    if (QFileInfo(path).size() == qint64(kCards) * TSchedaArticolo::Size)
        return folder;
    QDir().mkpath(folder);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int i = 1; i <= kCards; ++i) {
        const TSchedaArticolo card = ArchiveBuilder::sampleCard(i);
        file.write(reinterpret_cast<const char*>(card.data().data()), TSchedaArticolo::Size);
    }
    return folder;
}

namespace {
double rawReadOnce(const QByteArray& path)
{
    static std::vector<char> buffer(1 << 20);
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.constData(), O_RDONLY);
    long long total = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
        total += n;
    ::close(fd);
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

double RawReadSeconds(const QString& programFolder)
{
    const QByteArray path = QFile::encodeName(PercorsoArchivio(programFolder));
    double best = 1e9;
    for (int run = 0; run < 5; ++run)
        best = std::min(best, rawReadOnce(path));
    return best;
}

void MeasureAgainstRawRead(benchmark::State& state, const std::function<void()>& fn)
{
    const QString folder = LargeArchiveFolder();
    const QByteArray path = QFile::encodeName(PercorsoArchivio(folder));
    // The raw read runs right before each measured run, so both see the same machine load;
    // the best of each is compared.
    double best = 1e9;
    double raw = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        raw = std::min(raw, rawReadOnce(path));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["best_ms"] = best * 1000;
    state.counters["raw_ms"] = raw * 1000;
    state.counters["x_raw"] = best / raw;
}

long long PeakMemoryBytes()
{
    struct rusage usage
    {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

int RunBenchmarksWithGui(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
