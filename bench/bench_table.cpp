#include "benchsupport.h"

#include "archive/archivio.h"
#include "support/testcontext.h"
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

void ReportPeakMemory(benchmark::State& state)
{
    const double archive = static_cast<double>(QFileInfo(PercorsoArchivio(LargeArchiveFolder())).size());
    state.counters["peak_MB"] = static_cast<double>(PeakMemoryBytes()) / (1024 * 1024);
    state.counters["x_archive"] = static_cast<double>(PeakMemoryBytes()) / archive;
}

} // namespace

// Target: at most 10 times the raw read of the archive.
static void BM_TableWindowShown(benchmark::State& state)
{
    TableContext c;
    MeasureAgainstRawRead(state, [&] {
        TfrmExpMagazzino window(c.t.ctx);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.model().rowCount());
    });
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
}
BENCHMARK(BM_ExportAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return RunBenchmarksWithGui(argc, argv);
}
