// velmora-cli as the user calls it, a process per call, side by side with the programs that set
// its yardsticks: sqlite3 inserting one row, a bare QtCore program, a raw read of the archive.
#include "archive/archivio.h"
#include "benchsupport.h"
#include "ledger/ledger.h"
#include "ledgerfolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the two commands in turn, `rounds` times each, so both see the same load, and reports
// the median of each and their ratio as counter `name` (and its limit).
void SideBySide(benchmark::State& state, const std::function<std::vector<std::string>()>& ours,
                const std::function<std::vector<std::string>()>& theirs, int rounds, const std::string& name,
                double limit)
{
    std::vector<double> oursSeconds;
    std::vector<double> theirsSeconds;
    for (auto _ : state) {
        for (int i = 0; i < rounds; ++i) {
            const double a = RunSeconds(ours());
            const double b = RunSeconds(theirs());
            if (a < 0 || b < 0) {
                state.SkipWithError("a command failed");
                return;
            }
            oursSeconds.push_back(a);
            theirsSeconds.push_back(b);
        }
    }
    state.counters["ours_ms"] = Median(oursSeconds) * 1000;
    state.counters["theirs_ms"] = Median(theirsSeconds) * 1000;
    state.counters[name] = Median(oursSeconds) / Median(theirsSeconds);
    state.counters["limit_" + name] = limit;
}

std::string Cli()
{
    return VELMORA_CLI;
}

std::string Path(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// A program folder of its own for the movements: a copy of the large archive.
QString MovementFolder()
{
    QString folder = QStringLiteral(VELMORA_BENCH_DATA "movimenti-cli/");
    QDir().mkpath(folder);
    if (!QFile::exists(PercorsoArchivio(folder)))
        QFile::copy(PercorsoArchivio(LargeArchiveFolder()), PercorsoArchivio(folder));
    return folder;
}

// Best seconds of a few runs of a command, against the raw read of the large archive.
void AgainstRawRead(benchmark::State& state, const std::vector<std::string>& command, double limit)
{
    double best = 1e9;
    for (auto _ : state) {
        const double seconds = RunSeconds(command);
        if (seconds < 0) {
            state.SkipWithError("the command failed");
            return;
        }
        best = std::min(best, seconds);
    }
    const double raw = RawReadSeconds(LargeArchiveFolder());
    state.counters["best_ms"] = best * 1000;
    state.counters["raw_ms"] = raw * 1000;
    state.counters["x_raw"] = best / raw;
    state.counters["limit_x_raw"] = limit;
}

} // namespace

// One movement through the command line (card and ledger synced to the disk) against sqlite3
// inserting one row of the same ledger under the same journal and sync settings, each a
// process of its own (target: at most twice).
static void BM_CliMovementVsSqlite3(benchmark::State& state)
{
    const QString folder = MovementFolder();
    std::vector<std::string> movement{Cli(),   "movimento",  "--cartella", Path(folder), "--posizione",
                                      "50000", "--quantita", "1",          "--causale",  "Rettifica inventariale"};
    if (RunSeconds(movement) < 0) { // the ledger's layout, made once
        state.SkipWithError("velmora-cli movimento failed");
        return;
    }
    // sqlite3 works on a copy of the ledger, so both sides insert into a table alike.
    const QString copy = folder + QStringLiteral("sqlite3-copia.db");
    QFile::remove(copy);
    QFile::copy(Ledger::path(folder), copy);
    std::vector<std::string> insert{
        "/usr/bin/sqlite3", Path(copy),
        "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON; "
        "INSERT INTO movimenti (data, utente, computer, posizione, codice, descrizione, quantita, giacenza_prima, "
        "giacenza_dopo, costo_unitario, causale, nota) VALUES (strftime('%s','now'), 'mario', 'MAGAZZINO', 50000, "
        "'ART-50000', 'articolo', 1, 0, 1, 10.0, 'Rettifica inventariale', '');"};
    SideBySide(
        state, [&] { return movement; }, [&] { return insert; }, 50, "x_sqlite3", 2);
}
BENCHMARK(BM_CliMovementVsSqlite3)->Unit(benchmark::kMillisecond)->Iterations(1);

// "velmora-cli --version" against a program that only makes a QCoreApplication (target: at most
// one and a half times).
static void BM_CliVersionVsBareQtCore(benchmark::State& state)
{
    std::vector<std::string> version{Cli(), "--version"};
    std::vector<std::string> bare{VELMORA_BARE_QTCORE};
    SideBySide(
        state, [&] { return version; }, [&] { return bare; }, 100, "x_bare_qtcore", 1.5);
}
BENCHMARK(BM_CliVersionVsBareQtCore)->Unit(benchmark::kMillisecond)->Iterations(1);

// The plain inventory of the 100,000 cards through the command line (target: at most five
// times the raw read).
static void BM_CliInventory(benchmark::State& state)
{
    AgainstRawRead(state, {Cli(), "inventario", "--cartella", Path(LargeArchiveFolder())}, 5);
}
BENCHMARK(BM_CliInventory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The inventory at a date, 100,000 cards and a million movements, through the command line
// (target: at most ten times the raw read).
static void BM_CliInventoryAtDate(benchmark::State& state)
{
    AgainstRawRead(state, {Cli(), "inventario", "--al", "31/12/2025", "--cartella", Path(LedgerFolder())}, 10);
}
BENCHMARK(BM_CliInventoryAtDate)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
