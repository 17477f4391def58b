#include "archive/archivio.h"
#include "archive/trovadescrizione.h"
#include "benchsupport.h"

// Reading every card of the 100,000-card archive in order, against a raw read of the file.
static void BM_ReadEveryCard(benchmark::State& state)
{
    const QString folder = LargeArchiveFolder();
    MeasureAgainstRawRead(state, [&] {
        Archivio a = ApriArchivio(folder);
        long long bytes = 0;
        ReadCards(a, [&](int, const TSchedaArticolo& card) {
            bytes += static_cast<long long>(card.bytes(Campo::Codice).size());
            return true;
        });
        ChiudiArchivio(a);
        benchmark::DoNotOptimize(bytes);
    });
}
BENCHMARK(BM_ReadEveryCard)->Unit(benchmark::kMillisecond)->Iterations(10);

// A scan in the register: the cards whose description equals the scanned text, over the whole
// 100,000-card archive (the target is at most three times the raw read).
static void BM_FindByScannedDescription(benchmark::State& state)
{
    const QString folder = LargeArchiveFolder();
    Archivio a = ApriArchivio(folder);
    const QString scanned = LeggiScheda(a, NumeroSchede(a) / 2).text(Campo::Descrizione);
    ChiudiArchivio(a);
    std::size_t found = 0;
    MeasureAgainstRawRead(state, [&] { found = TrovaPerDescrizione(folder, QStringLiteral(" ") + scanned).size(); });
    if (found == 0)
        state.SkipWithError("the scanned description was not found");
    state.counters["limit_x_raw"] = 3;
}
BENCHMARK(BM_FindByScannedDescription)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
