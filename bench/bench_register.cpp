#include "benchsupport.h"
#include "ledger/ledger.h"
#include "register/tfrmarticoli.h"
#include "support/testcontext.h"

#include <QLabel>

// "Last card" in the register on the 100,000-card archive: open, count, read one card, show it.
static void BM_CmdUltimoClick(benchmark::State& state)
{
    TestContext t;
    t.ctx.programFolder = LargeArchiveFolder();
    TfrmArticoli window(t.ctx, LedgerCardSaver(t.ctx.programFolder));
    window.show();
    for (auto _ : state)
        window.cmdUltimoClick();
    const auto* position = window.findChild<QLabel*>(QStringLiteral("lblPosizione"));
    if (position->text() != QStringLiteral("100000") || !t.messages.shown.isEmpty())
        state.SkipWithError("the last card was not shown");
}
BENCHMARK(BM_CmdUltimoClick)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksWithGui(argc, argv);
}
