#include "benchsupport.h"

#include "archive/archivio.h"
#include "support/testcontext.h"
#include "transfer/articletable.h"
#include "transfer/spreadsheetexport.h"
#include "views/articletablemodel.h"
#include "views/tfrmexpmagazzino.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>

// The article table window over the 100,000-card archive: shown, find by code, export.
namespace {

struct TableContext
{
    TableContext() { t.ctx.programFolder = LargeArchiveFolder(); }
    TestContext t;
};

void OpenTableWindow(AppContext& ctx)
{
    TfrmExpMagazzino window(ctx);
    window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.model().rowCount());
}

// Its first open, in a process of its own.
[[maybe_unused]] const bool kFirstOpenAdded = AddFirstOpen("BM_TableWindowShown", [] {
    TableContext c;
    OpenTableWindow(c.t.ctx);
});

void ReportPeakMemory(benchmark::State& state)
{
    const double archive = static_cast<double>(QFileInfo(PercorsoArchivio(LargeArchiveFolder())).size());
    state.counters["peak_MB"] = static_cast<double>(PeakMemoryBytes()) / (1024 * 1024);
    state.counters["x_archive"] = static_cast<double>(PeakMemoryBytes()) / archive;
}

} // namespace

// Target: at most 10 times the raw read of the archive, its first open included.
static void BM_TableWindowShown(benchmark::State& state)
{
    TableContext c;
    const double first = FirstOpenSeconds("BM_TableWindowShown");
    MeasureAgainstRawRead(state, [&] { OpenTableWindow(c.t.ctx); });
    state.counters["first_x_raw"] = first / RawReadSeconds(c.t.ctx.programFolder);
    state.counters["limit_x_raw"] = 10;
    state.counters["limit_first_x_raw"] = 10;
    ReportPeakMemory(state);
}
BENCHMARK(BM_TableWindowShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// Target: at most 20 ms; the code searched is the last card's, the longest look.
static void BM_FindByCode(benchmark::State& state)
{
    TableContext c;
    TfrmExpMagazzino window(c.t.ctx);
    window.show();
    QApplication::processEvents();
    auto* key = window.findChild<QLineEdit*>(QStringLiteral("txtChiave"));
    key->setText(QStringLiteral("ART-100000"));
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.btnCercaClick();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (window.findChild<QTableView*>(QStringLiteral("grdRecords"))->currentIndex().row() != 99999)
        state.SkipWithError("the last card was not found");
    state.counters["best_ms"] = best * 1000;
    state.counters["limit_best_ms"] = 20;
}
BENCHMARK(BM_FindByCode)->Unit(benchmark::kMillisecond)->Iterations(20);

// Target: at most 30 times the raw read of the archive; peak memory at most twice its size.
static void BM_ExportAllRows(benchmark::State& state)
{
    TableContext c;
    TfrmExpMagazzino window(c.t.ctx);
    window.show();
    QApplication::processEvents();
    // The file goes where the window writes it: the program folder of the large archive.
    MeasureAgainstRawRead(state, [&] {
        c.t.messages.answerNext(true);  // export
        c.t.messages.answerNext(false); // do not open
        window.cmdExcelClick();
    });
    if (c.t.messages.shown.size() < 2 ||
        c.t.messages.shown[1].caption != QStringLiteral("Conferma apertura file Excel"))
        state.SkipWithError("the export failed");
    state.counters["file_MB"] =
        static_cast<double>(QFileInfo(SpreadsheetPath(c.t.ctx.programFolder)).size()) / (1024 * 1024);
    QFile::remove(SpreadsheetPath(c.t.ctx.programFolder));
    ReportPeakMemory(state);
    state.counters["limit_x_raw"] = 30;
    state.counters["limit_x_archive"] = 2;
}
BENCHMARK(BM_ExportAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// Writing the spreadsheet of the 100,000 cards, the table already read, against dd writing the
// same bytes to the disk (conv=fsync), each the best of the runs (target: at most twice).
static void BM_SpreadsheetVsDd(benchmark::State& state)
{
    ArticleTable table;
    table.load(LargeArchiveFolder());
    const QString path = QStringLiteral(VELMORA_BENCH_DATA "esporta100k.xls");
    const QString copy = QStringLiteral(VELMORA_BENCH_DATA "dd100k.xls");
    const std::vector<std::string> dd{"/usr/bin/dd", "if=" + QFile::encodeName(path).toStdString(),
                                      "of=" + QFile::encodeName(copy).toStdString(), "bs=1M", "conv=fsync"};
    double best = 1e9;
    double ddBest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!WriteSpreadsheet(path, table)) {
            state.SkipWithError("the export failed");
            return;
        }
        best = std::min(best, MillisecondsSince(start) / 1000);
        QFile::remove(copy);
        ddBest = std::min(ddBest, RunSeconds(dd));
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
    state.counters["export_ms"] = best * 1000;
    state.counters["dd_ms"] = ddBest * 1000;
    state.counters["x_dd"] = best / ddBest;
    state.counters["limit_x_dd"] = 2;
    QFile::remove(path);
    QFile::remove(copy);
}
BENCHMARK(BM_SpreadsheetVsDd)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return RunBenchmarksWithGui(argc, argv);
}
