#include "archive/archivio.h"
#include "benchsupport.h"
#include "labels/tfrmimportaetichetta.h"
#include "support/testcontext.h"
#include "views/cardlinemodel.h"
#include "views/findnext.h"
#include "views/loadcard.h"
#include "views/tfrmriepinventario.h"
#include "views/tfrmriepsottoscorta.h"
#include "views/tfrmtrovamagazzino.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>

#include <map>
#include <string>

namespace {

// A context whose program folder is the large archive's.
struct LargeContext
{
    LargeContext() { t.ctx.programFolder = LargeArchiveFolder(); }
    TestContext t;
};

// Opens a list window, lets it build and paint its list, and closes it.
template <class Window>
void showListWindow(AppContext& ctx, const std::function<void(Window&)>& afterShow = {})
{
    Window window(ctx);
    window.show();
    if (afterShow)
        afterShow(window);
    QCoreApplication::processEvents();
    window.close();
    benchmark::DoNotOptimize(window.template findChild<QListView*>(QStringLiteral("lstRecords"))->model()->rowCount());
}

void search(AppContext& ctx, const std::vector<std::pair<const char*, const char*>>& criteria)
{
    showListWindow<TfrmTrovaMagazzino>(ctx, [&](TfrmTrovaMagazzino& w) {
        for (const auto& [box, text] : criteria)
            w.findChild<QLineEdit*>(QString::fromLatin1(box))->setText(QString::fromUtf8(text));
        w.cmdTrovaClick();
    });
}

// Every list window's open, by the name of its benchmark.
using OpenListWindow = void (*)(AppContext&);
const std::map<std::string, OpenListWindow> kListWindows{
    // The search with no criterion: every card of the archive listed.
    {"BM_SearchEveryCard", [](AppContext& ctx) { search(ctx, {}); }},
    {"BM_SearchTwoCriteria",
     [](AppContext& ctx) {
         search(ctx, {{"txtTipologia", "trapano"}, {"txtNote", "scheda 1"}});
     }},
    {"BM_Inventory", [](AppContext& ctx) { showListWindow<TfrmRiepInventario>(ctx); }},
    {"BM_BelowMinimum", [](AppContext& ctx) { showListWindow<TfrmRiepSottoscorta>(ctx); }},
    {"BM_LabelImportList", [](AppContext& ctx) { showListWindow<TfrmImportaEtichetta>(ctx); }},
};

// Their first opens, each in a process of its own.
[[maybe_unused]] const bool kFirstOpensAdded = [] {
    for (const auto& [name, open] : kListWindows) {
        AddFirstOpen(name, [open = open] {
            LargeContext c;
            open(c.t.ctx);
        });
    }
    return true;
}();

// A list window opened over the large archive against the raw read (target: at most ten times):
// the best of the runs, and its first open in the session, when nothing of it is cached yet.
void MeasureListWindow(benchmark::State& state, const std::string& name)
{
    LargeContext c;
    const double first = FirstOpenSeconds(name);
    MeasureAgainstRawRead(state, [&] { kListWindows.at(name)(c.t.ctx); });
    state.counters["first_x_raw"] = first / RawReadSeconds(c.t.ctx.programFolder);
    state.counters["limit_x_raw"] = 10;
    state.counters["limit_first_x_raw"] = 10;
}

} // namespace

static void BM_SearchEveryCard(benchmark::State& state)
{
    MeasureListWindow(state, "BM_SearchEveryCard");
}
BENCHMARK(BM_SearchEveryCard)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_SearchTwoCriteria(benchmark::State& state)
{
    MeasureListWindow(state, "BM_SearchTwoCriteria");
}
BENCHMARK(BM_SearchTwoCriteria)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_Inventory(benchmark::State& state)
{
    MeasureListWindow(state, "BM_Inventory");
}
BENCHMARK(BM_Inventory)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_BelowMinimum(benchmark::State& state)
{
    MeasureListWindow(state, "BM_BelowMinimum");
}
BENCHMARK(BM_BelowMinimum)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_LabelImportList(benchmark::State& state)
{
    MeasureListWindow(state, "BM_LabelImportList");
}
BENCHMARK(BM_LabelImportList)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Trova" over the 100,000 lines of the full search list, the match on the last line.
static void BM_FindNextInList(benchmark::State& state)
{
    LargeContext c;
    TfrmTrovaMagazzino window(c.t.ctx);
    window.show();
    window.cmdTrovaClick();
    auto* list = window.findChild<QListView*>(QStringLiteral("lstRecords"));
    const QString lastCode = list->model()->index(list->model()->rowCount() - 1, 0).data().toString().left(9);
    QString remembered;
    double worst = 0;
    double best = 1e9;
    for (auto _ : state) {
        list->setCurrentIndex(list->model()->index(0, 0));
        remembered.clear();
        const auto start = std::chrono::steady_clock::now();
        FindNextInList(list, lastCode, remembered, c.t.messages);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, ms);
        best = std::min(best, ms);
    }
    state.counters["best_ms"] = best;
    state.counters["worst_ms"] = worst;
    state.counters["rows"] = list->model()->rowCount();
}
BENCHMARK(BM_FindNextInList)->Unit(benchmark::kMillisecond)->Iterations(20);

// The double-click load of one card near the end of the archive.
static void BM_LoadCardIntoRegister(benchmark::State& state)
{
    LargeContext c;
    int loaded = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LoadCardIntoRegister(c.t.ctx.programFolder, 99'999, [&](const TSchedaArticolo&, int p) { loaded = p; });
        worst = std::max(worst,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    benchmark::DoNotOptimize(loaded);
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_LoadCardIntoRegister)->Unit(benchmark::kMillisecond)->Iterations(50);

// Peak memory of the whole run against the archive's size (at most twice).
static void BM_PeakMemory(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PeakMemoryBytes());
    const double archive = double(QFileInfo(PercorsoArchivio(LargeArchiveFolder())).size());
    state.counters["peak_MB"] = double(PeakMemoryBytes()) / 1e6;
    state.counters["archive_MB"] = archive / 1e6;
    state.counters["x_archive"] = double(PeakMemoryBytes()) / archive;
    state.counters["limit_x_archive"] = 2;
}
BENCHMARK(BM_PeakMemory)->Iterations(1);

int main(int argc, char** argv)
{
    return RunBenchmarksWithGui(argc, argv);
}
