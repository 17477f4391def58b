#include "archive/archivio.h"
#include "benchsupport.h"

// Reading every card of the 100,000-card archive in order, against a raw read of the file.
static void BM_ReadEveryCard(benchmark::State& state)
{
    const QString folder = LargeArchiveFolder();
    MeasureAgainstRawRead(state, [&] {
        Archivio a = ApriArchivio(folder);
        long long bytes = 0;
        LeggiTutteLeSchede(a, [&](int, const TSchedaArticolo& card) {
            bytes += card.bytes(Campo::Codice).size();
            return true;
        });
        ChiudiArchivio(a);
        benchmark::DoNotOptimize(bytes);
    });
}
BENCHMARK(BM_ReadEveryCard)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
