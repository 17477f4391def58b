// The movement ledger at scale: 100,000 cards and 1,000,000 movements.
#include "archive/archivio.h"
#include "benchsupport.h"
#include "ledger/ledger.h"
#include "ledgerfolder.h"
#include "platform/filestamp.h"
#include "views/inventory.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

// One synced write of one byte, for the figures of the benchmarks that sync.
double FsyncMilliseconds(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("sync.tmp"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0644);
    double best = 1e9;
    for (int i = 0; i < 10; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (pwrite(fd, "x", 1, i) == 1)
            fdatasync(fd);
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    ::close(fd);
    ::unlink(path.constData());
    return best;
}

} // namespace

// The "Movimenti" window's reading: open the ledger, one card's movements newest first
// (target: at most 50 ms).
static void BM_CardHistory(benchmark::State& state)
{
    const QString folder = LedgerFolder();
    std::mt19937 random(7);
    std::size_t rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        rows += Ledger::openForReading(folder).history(1 + static_cast<int>(random() % 100'000)).size();
    state.counters["rows_per_card"] = double(rows) / double(state.iterations());
    state.counters["mean_ms"] = MillisecondsSince(start) / double(state.iterations());
    state.counters["limit_mean_ms"] = 50;
}
BENCHMARK(BM_CardHistory)->Unit(benchmark::kMillisecond)->Iterations(200);

// "Inventario al" over 100,000 cards and a million movements, against a raw read of the
// archive (target: at most 10 times the raw read).
static void BM_InventoryAtDate(benchmark::State& state)
{
    const QString folder = LedgerFolder();
    double total = 0;
    MeasureAgainstRawRead(state, [&] { total += BuildInventoryAtDate(folder, QDate(2025, 12, 31)).total; });
    benchmark::DoNotOptimize(total);
    state.counters["limit_x_raw"] = 10;
}
BENCHMARK(BM_InventoryAtDate)->Unit(benchmark::kMillisecond)->Iterations(5);

// The ledger's part of it alone: every card's stock and value at the date, without the lines
// of the window and their sorting (which the plain inventory measures).
static void BM_StockAndValueAtDate(benchmark::State& state)
{
    const QString folder = LedgerFolder();
    double total = 0;
    MeasureAgainstRawRead(state, [&] {
        Ledger::openForReading(folder).inventoryAt(
            QDate(2025, 12, 31), [&](int, const TSchedaArticolo&, const CardAtDate& at) { total += at.value; });
    });
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_StockAndValueAtDate)->Unit(benchmark::kMillisecond)->Iterations(5);

// Recording a movement with its card, both synced to the disk (target: at most 20 ms).
static void BM_RecordMovement(benchmark::State& state)
{
    const QString folder = LedgerFolder();
    Ledger ledger = Ledger::openForWriting(folder);
    std::mt19937 random(11);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        ledger.moveStock(1 + static_cast<int>(random() % 100'000), 1, ReasonOther, QStringLiteral("benchmark"));
    state.counters["mean_ms"] = MillisecondsSince(start) / double(state.iterations());
    state.counters["fdatasync_ms"] = FsyncMilliseconds(folder);
    state.counters["limit_mean_ms"] = 20;
}
BENCHMARK(BM_RecordMovement)->Unit(benchmark::kMillisecond)->Iterations(100);

// A save of the register that finds the card changed by another copy since it was shown (a
// movement elsewhere, then a note and a "+" here: merged, two movements' worth of work) against
// the same save of an unchanged card (target: at most 2 times).
static void BM_SaveThatMerges(benchmark::State& state)
{
    const QString folder = LedgerFolder();
    Ledger ledger = Ledger::openForWriting(folder);
    Ledger other = Ledger::openForWriting(folder);
    std::mt19937 random(23);
    double plain = 0;
    double merging = 0;
    const auto timed = [](const std::function<void()>& work) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    const auto edit = [&](int position) {
        const TSchedaArticolo card = ReadOneCard(folder, position);
        CardEdit e{position, card, card, {}, {{1, ReasonSupplierLoad, QStringLiteral("benchmark")}}, {}, {}};
        e.card.setText(Campo::Note, QStringLiteral("nota %1").arg(random()));
        e.stock = WholeStock(card.text(Campo::Giacenza)).value_or(0) + 1;
        return e;
    };
    for (auto _ : state) {
        const int position = 1 + static_cast<int>(random() % 100'000);
        const CardEdit unchanged = edit(position);
        plain += timed([&] { ledger.saveEdit(unchanged); });
        const CardEdit stale = edit(position);
        other.moveStock(position, 1, ReasonOther, QStringLiteral("altra postazione"));
        merging += timed([&] {
            if (!ledger.saveEdit(stale).mergedOthers)
                state.SkipWithError("the save did not merge");
        });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plain / n;
    state.counters["merging_ms"] = merging / n;
    state.counters["x_plain"] = merging / plain;
    state.counters["limit_x_plain"] = 2;
}
BENCHMARK(BM_SaveThatMerges)->Unit(benchmark::kMillisecond)->Iterations(100);

// What the open windows cost while nobody works: every two seconds the register reads its card
// and each list window takes the archive's stamp (target: under 1 % of one core).
static void BM_ChangePollWhileIdle(benchmark::State& state)
{
    const QString folder = LedgerFolder();
    const TSchedaArticolo shown = ReadOneCard(folder, 50'000);
    const QString archive = PercorsoArchivio(folder);
    const FileStamp read = StampOf(archive);
    bool changed = false;
    std::clock_t cpu = 0;
    for (auto _ : state) {
        const std::clock_t t0 = std::clock();
        changed = changed || ReadOneCard(folder, 50'000).data() != shown.data() || !(StampOf(archive) == read);
        cpu += std::clock() - t0;
    }
    benchmark::DoNotOptimize(changed);
    const double cpuSecondsPerPoll =
        static_cast<double>(cpu) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
    state.counters["poll_us_cpu"] = cpuSecondsPerPoll * 1e6;
    state.counters["core_percent"] = cpuSecondsPerPoll / 2.0 * 100.0;
    state.counters["limit_core_percent"] = 1;
}
BENCHMARK(BM_ChangePollWhileIdle)->Unit(benchmark::kMicrosecond)->Iterations(2000);

BENCHMARK_MAIN();
