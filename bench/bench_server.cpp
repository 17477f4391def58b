// The data on a PostgreSQL server (a throwaway one on a Unix socket of this machine) against the
// same work in the program folder, measured in the same run: the 100,000 cards and million
// movements of the ledger benchmark, copied there with velmora-cli migra's copy.
#include "archive/archivio.h"
#include "archive/stockchange.h"
#include "benchsupport.h"
#include "ledger/datastore.h"
#include "ledgerfolder.h"
#include "server/datacopy.h"
#include "server/pgconnection.h"
#include "server/serverschema.h"
#include "server/serverstore.h"
#include "support/archivebuilder.h"
#include "support/filebytes.h"
#include "support/testserver.h"
#include "views/cardlines.h"
#include "views/inventory.h"

#include <QDir>
#include <chrono>
#include <memory>
#include <random>

namespace {

const QString kState = QStringLiteral(VELMORA_BENCH_DATA "pg/");
const QDate kInventoryDate(2025, 12, 31);

// The throwaway server of this run, stopped when the program ends.
struct BenchServer
{
    QString admin;
    BenchServer() { admin = RunThrowawayScript(QStringLiteral("start"), kState); }
    ~BenchServer()
    {
        try {
            RunThrowawayScript(QStringLiteral("stop"), kState);
        } catch (const std::exception&) {
            // Its folder is in /tmp, named velmora-pg.*.
        }
    }
    // A new database of that name (dropped first when there is one), prepared for the program.
    QString database(const QByteArray& name) const
    {
        PgConnection db = PgConnection::open(ParseServerAddress(admin, CurrentServerEnvironment()));
        db.execScript("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
        db.execScript("CREATE DATABASE " + name);
        QString connection = admin + QStringLiteral(" dbname=") + QString::fromLatin1(name);
        PgConnection made = PgConnection::open(ParseServerAddress(connection, CurrentServerEnvironment()));
        PrepareServer(made);
        return connection;
    }
};

BenchServer& server()
{
    static BenchServer running;
    return running;
}

PgConnection connect(const QString& connection)
{
    return PgConnection::open(ParseServerAddress(connection, CurrentServerEnvironment()));
}

std::unique_ptr<DataStore> serverStore(const QString& connection)
{
    return OpenServerStore(ParseServerAddress(connection, CurrentServerEnvironment()));
}

// The ledger benchmark's folder copied onto the server once per run.
const QString& copiedDatabase()
{
    static const QString connection = [] {
        QString made = server().database("velmora_bench");
        PgConnection db = connect(made);
        CopyFolderToServer(LedgerFolder(), db);
        return made;
    }();
    return connection;
}

// The best of runs of work, in milliseconds.
double bestMilliseconds(int runs, const std::function<void()>& work)
{
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, MillisecondsSince(start));
    }
    return best;
}

void reportRatio(benchmark::State& state, double serverMs, double folderMs, double limit)
{
    state.counters["server_ms"] = serverMs;
    state.counters["folder_ms"] = folderMs;
    state.counters["x_folder"] = serverMs / folderMs;
    state.counters["limit_x_folder"] = limit;
}

} // namespace

// A list window's read: every card's line, sorted (target: at most 3 times the folder's).
static void BM_ServerListRead(benchmark::State& state)
{
    std::unique_ptr<DataStore> onServer = serverStore(copiedDatabase());
    std::unique_ptr<DataStore> inFolder = OpenFolderStore(LedgerFolder());
    const auto everyCard = [](const TSchedaArticolo&) { return true; };
    for (auto _ : state) {
        const double serverMs = bestMilliseconds(3, [&] {
            CardLines lines;
            ReadSortedCardLines(*onServer, lines, everyCard);
        });
        const double folderMs = bestMilliseconds(3, [&] {
            CardLines lines;
            ReadSortedCardLines(*inFolder, lines, everyCard);
        });
        reportRatio(state, serverMs, folderMs, 3);
    }
}
BENCHMARK(BM_ServerListRead)->Unit(benchmark::kMillisecond)->Iterations(1);

// One movement with its card, on cards picked at random (target: at most 5 ms).
static void BM_ServerMovement(benchmark::State& state)
{
    std::unique_ptr<DataStore> onServer = serverStore(copiedDatabase());
    std::mt19937 random(11);
    int moves = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        onServer->moveStock(1 + static_cast<int>(random() % 100'000), 3, ReasonSupplierLoad, {});
        ++moves;
    }
    state.counters["mean_ms"] = MillisecondsSince(start) / moves;
    state.counters["limit_mean_ms"] = 5;
}
BENCHMARK(BM_ServerMovement)->Unit(benchmark::kMillisecond)->Iterations(300);

// An import of 100,000 new cards into a home without cards (target: at most 2 times the folder's).
static void BM_ServerImport(benchmark::State& state)
{
    std::vector<CardSave> saves;
    saves.reserve(100'000);
    for (int n = 1; n <= 100'000; ++n)
        saves.push_back({ArchiveBuilder::sampleCard(n), 0, {{}, {}, QStringLiteral("Importazione da file CSV")}});
    const QString folder = QStringLiteral(VELMORA_BENCH_DATA "import-server/");
    for (auto _ : state) {
        double serverMs = 1e12;
        double folderMs = 1e12;
        for (int run = 0; run < 2; ++run) {
            const QString connection = server().database("velmora_import");
            std::unique_ptr<DataStore> onServer = serverStore(connection);
            serverMs = std::min(serverMs, bestMilliseconds(1, [&] { onServer->saveCards(saves); }));
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            std::unique_ptr<DataStore> inFolder = OpenFolderStore(folder);
            folderMs = std::min(folderMs, bestMilliseconds(1, [&] { inFolder->saveCards(saves); }));
        }
        reportRatio(state, serverMs, folderMs, 2);
    }
}
BENCHMARK(BM_ServerImport)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Inventario al" over 100,000 cards and a million movements (target: at most 2 times the
// folder's).
static void BM_ServerInventoryAtDate(benchmark::State& state)
{
    std::unique_ptr<DataStore> onServer = serverStore(copiedDatabase());
    double total = 0;
    for (auto _ : state) {
        const double serverMs =
            bestMilliseconds(3, [&] { total += BuildInventoryAtDate(*onServer, kInventoryDate).total; });
        const double folderMs =
            bestMilliseconds(3, [&] { total += BuildInventoryAtDate(LedgerFolder(), kInventoryDate).total; });
        reportRatio(state, serverMs, folderMs, 2);
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_ServerInventoryAtDate)->Unit(benchmark::kMillisecond)->Iterations(1);

// velmora-cli migra both ways on the same data, into a database and a folder of its own: the
// folder's archive comes back byte for byte, and every movement (the copies check them).
static void BM_MigraRoundTrip(benchmark::State& state)
{
    const QString folder = QStringLiteral(VELMORA_BENCH_DATA "migra-back/");
    for (auto _ : state) {
        PgConnection db = connect(server().database("velmora_migra"));
        auto start = std::chrono::steady_clock::now();
        CopyFolderToServer(LedgerFolder(), db);
        state.counters["up_s"] = MillisecondsSince(start) / 1000;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        start = std::chrono::steady_clock::now();
        const CopyReport back = CopyServerToFolder(db, folder);
        state.counters["down_s"] = MillisecondsSince(start) / 1000;
        state.counters["movements"] = static_cast<double>(back.movements);
        const bool identical =
            ReadFileBytes(PercorsoArchivio(LedgerFolder())) == ReadFileBytes(PercorsoArchivio(folder));
        state.counters["archive_differs"] = identical ? 0 : 1;
        state.counters["limit_archive_differs"] = 0;
        QDir(folder).removeRecursively();
    }
}
BENCHMARK(BM_MigraRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
