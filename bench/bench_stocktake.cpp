// The stocktake at scale: counts of 100,000 cards over a ledger of a million movements.
#include "archive/archivio.h"
#include "benchsupport.h"
#include "ledger/ledger.h"
#include "ledger/stocktake.h"
#include "ledgerfolder.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <random>

namespace {

// A copy of the ledger's folder made afresh for each run of this program: closing a count
// changes the cards and adds movements.
QString StocktakeFolder()
{
    static const QString folder = [] {
        QString dir = QStringLiteral(VELMORA_BENCH_DATA "stocktake/");
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        const QString from = LedgerFolder();
        QFile::copy(PercorsoArchivio(from), PercorsoArchivio(dir));
        QFile::copy(Ledger::path(from), Ledger::path(dir));
        return dir;
    }();
    return folder;
}

// A new count of every card, at this moment.
int CountEveryCard(Ledger& ledger)
{
    return Stocktakes(ledger).create(QDateTime::currentDateTime(), QStringLiteral("benchmark"), {}).number;
}

} // namespace

// The window opening a count of every card with its differences: the cards, their figures and
// their stock at the count's moment from the ledger, sorted by location (target: at most 10
// times a raw read of the archive).
static void BM_StocktakeDifferences(benchmark::State& state)
{
    const QString folder = StocktakeFolder();
    Ledger ledger = Ledger::openForWriting(folder);
    const int number = CountEveryCard(ledger);
    std::size_t lines = 0;
    MeasureAgainstRawRead(state, [&] {
        Ledger reader = Ledger::openForReading(folder);
        lines += Stocktakes(reader).review(number, false).lines.size();
    });
    benchmark::DoNotOptimize(lines);
    state.counters["limit_x_raw"] = 10;
    Stocktakes(ledger).close(number, false); // nothing counted: no card changes, the cards are free again
}
BENCHMARK(BM_StocktakeDifferences)->Unit(benchmark::kMillisecond)->Iterations(3);

// Entering one counted figure, stored and synced (target: under 5 ms).
static void BM_StocktakeEntry(benchmark::State& state)
{
    const QString folder = StocktakeFolder();
    Ledger ledger = Ledger::openForWriting(folder);
    const int number = CountEveryCard(ledger);
    Stocktakes counts(ledger);
    std::mt19937 random(31);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        counts.record(number, 1 + static_cast<int>(random() % 100'000), static_cast<std::int64_t>(random() % 50),
                      false);
    state.counters["mean_ms"] = MillisecondsSince(start) / double(state.iterations());
    state.counters["limit_mean_ms"] = 5;
    counts.close(number, false);
}
BENCHMARK(BM_StocktakeEntry)->Unit(benchmark::kMillisecond)->Iterations(200);

// Confirming a count of every card with 50,000 differences: one adjustment each, cards and
// movements in one batch, the count closed (target: at most 20 times a raw read).
static void BM_StocktakeClose(benchmark::State& state)
{
    const QString folder = StocktakeFolder();
    const double raw = RawReadSeconds(LargeArchiveFolder());
    double best = 1e9;
    int differences = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Ledger ledger = Ledger::openForWriting(folder);
        Stocktakes counts(ledger);
        const int number = CountEveryCard(ledger);
        std::vector<StocktakeEntry> entries;
        for (const StocktakeLine& line : counts.review(number, false).lines) {
            if (line.position % 2 == 0)
                entries.push_back({line.position, line.expected >= 0 ? line.expected + 1 : 0});
            else
                entries.push_back({line.position, std::max<std::int64_t>(line.expected, 0)});
        }
        counts.recordAll(number, entries, false);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        differences = counts.close(number, false).differing;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["differences"] = differences;
    state.counters["best_ms"] = best * 1000;
    state.counters["raw_ms"] = raw * 1000;
    state.counters["x_raw"] = best / raw;
    state.counters["limit_x_raw"] = 20;
}
BENCHMARK(BM_StocktakeClose)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
