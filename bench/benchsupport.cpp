#include "benchsupport.h"
#include "archive/archivio.h"
#include "support/archivebuilder.h"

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
    if (QFileInfo(path).size() == qint64(kCards) * TSchedaArticolo::Dimensione)
        return folder;
    QDir().mkpath(folder);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int i = 1; i <= kCards; ++i) {
        const TSchedaArticolo card = ArchiveBuilder::sampleCard(i);
        file.write(reinterpret_cast<const char*>(card.dati().data()), TSchedaArticolo::Dimensione);
    }
    return folder;
}

double RawReadSeconds(const QString& programFolder)
{
    static double cached = 0;
    static QString cachedFor;
    if (cachedFor == programFolder && cached > 0)
        return cached;
    const QByteArray path = QFile::encodeName(PercorsoArchivio(programFolder));
    std::vector<char> buffer(1 << 20);
    double best = 1e9;
    for (int run = 0; run < 7; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = ::open(path.constData(), O_RDONLY);
        long long total = 0;
        ssize_t n;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
            total += n;
        ::close(fd);
        benchmark::DoNotOptimize(total);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, s);
    }
    cached = best;
    cachedFor = programFolder;
    return best;
}

void MeasureAgainstRawRead(benchmark::State& state, const std::function<void()>& fn)
{
    const QString folder = LargeArchiveFolder();
    const double raw = RawReadSeconds(folder);
    double best = 1e9;
    for (auto _ : state) {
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
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}
