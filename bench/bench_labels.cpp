// Filling and rendering the A4 label sheet at printer resolution (300 dpi): the work done
// between "Stampa su fogli A4" and the page being ready for the preview or the printer.
#include "benchsupport.h"
#include "labels/foglioetichette.h"
#include "labels/lottoetichette.h"
#include "labels/stampaetichette.h"
#include "platform/colors.h"
#include "qr/barcodeqr.h"
#include "qr/codiceqrstampa.h"
#include "report/reportrenderer.h"

#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>

namespace {

// One A4 raster page at a printer's resolution, allocated once and cleared for every page, as
// a printer driver's band buffer is.
class RasterPage final : public PageCanvas
{
public:
    RasterPage(const QPageLayout& layout, int dpi) : m_rect(layout.fullRectPixels(dpi)), m_dpi(dpi)
    {
        m_image = QImage(m_rect.size(), QImage::Format_RGB32);
        const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
        m_image.setDotsPerMeterX(dpm);
        m_image.setDotsPerMeterY(dpm);
    }
    void begin()
    {
        m_image.fill(Qt::white);
        m_painter.begin(&m_image);
    }
    void end() { m_painter.end(); }
    QPainter& painter() override { return m_painter; }
    QRectF paperRect() const override { return QRectF(QPointF(0, 0), m_rect.size()); }
    double dpi() const override { return m_dpi; }
    // The finished page goes to the printer; the next one starts on the cleared buffer.
    bool newPage() override
    {
        end();
        begin();
        return true;
    }
    const QImage& image() const { return m_image; }

private:
    QRect m_rect;
    int m_dpi;
    QImage m_image;
    QPainter m_painter;
};

EtichettaTesti SampleLabel()
{
    return {{QStringLiteral("ART-004217"), QStringLiteral("Vite testa esagonale"), QStringLiteral("M4 x 20 mm"),
             QStringLiteral("Acciaio inox A2"), QStringLiteral("Scaffale 3, ripiano B"),
             QStringLiteral("Confezione da 100 pezzi")},
            QString(250, QLatin1Char('x'))
                .replace(0, 60,
                         QStringLiteral("Vite testa esagonale M4x20 inox A2, "
                                        "norma DIN 933, confezione da 100 pz. "))};
}

void BM_FillAndRenderLabelSheet300Dpi(benchmark::State& state)
{
    const EtichettaTesti testi = SampleLabel();
    TBarcodeQR symbol;
    symbol.resize(124, 120);
    symbol.setStrictSize(false);
    symbol.setBackgroundColor(velmora::colors::InfoBk);
    symbol.setText(testi.descrizione);
    RasterPage page(ReportPageLayout(ModelloFoglioEtichette()), 300);
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ReportTemplate foglio = ModelloFoglioEtichette();
        CompilaFoglioEtichette(foglio, testi, symbol.symbolForPrint());
        page.begin();
        RenderReportPage(foglio, page);
        page.end();
        benchmark::DoNotOptimize(page.image().constBits());
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["best_ms"] = best;
    state.counters["limit_best_ms"] = 150;
}
BENCHMARK(BM_FillAndRenderLabelSheet300Dpi)->Unit(benchmark::kMillisecond)->Iterations(20);

// A label for each of `articles` different articles, each with its own 250-character description.
LottoEtichette SampleBatch(int articles)
{
    LottoEtichette lotto;
    const EtichettaTesti sample = SampleLabel();
    for (int a = 0; a < articles; ++a) {
        Etichetta etichetta;
        etichetta.righe = sample.righe;
        etichetta.righe[0] = QStringLiteral("ART-%1").arg(a, 6, 10, QLatin1Char('0'));
        etichetta.simbolo = PrintedSymbolFor(QStringLiteral("%1 ").arg(a) + sample.descrizione.left(240));
        lotto.articoli.push_back(std::move(etichetta));
    }
    return lotto;
}

// Processor seconds of this thread: the machine's other work does not count, so a long run and a
// short one compare fairly.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Seconds for the labels of that many articles, from their texts to the last page at 300 dpi:
// every symbol encoded, every sheet filled and drawn.
double BatchSeconds(RasterPage& page, int articles)
{
    const double start = ThreadSeconds();
    const LottoEtichette lotto = SampleBatch(articles);
    const PaintJob job = FogliEtichetteJob(
        lotto.fogli(), [&lotto](int p) { return lotto.foglio(p); }, Calibrazione{});
    page.begin();
    job(page);
    page.end();
    benchmark::DoNotOptimize(page.image().constBits());
    return ThreadSeconds() - start;
}

// "Stampa etichette" from a list: 100 sheets (1,200 labels) take at most 1.2 times a hundred
// sheets of twelve, measured in the same run (no cost grows faster than the sheets). Both sides
// are runs of the same length, a hundred one-sheet batches against one batch of a hundred
// sheets, each the best of the iterations: the best of many short runs alone would dodge the
// machine's other work that no run of a second can, and make the ratio look worse than it is.
void BM_LabelsFor1200Articles(benchmark::State& state)
{
    RasterPage page(ReportPageLayout(ModelloFoglioEtichette()), 300);
    double oneSheet = 1e9;
    double hundredSheets = 1e9;
    for (auto _ : state) {
        double hundredSingles = 0;
        for (int i = 0; i < 100; ++i)
            hundredSingles += BatchSeconds(page, EtichettePerFoglio);
        oneSheet = std::min(oneSheet, hundredSingles / 100);
        hundredSheets = std::min(hundredSheets, BatchSeconds(page, 100 * EtichettePerFoglio));
    }
    state.counters["one_sheet_ms"] = oneSheet * 1000;
    state.counters["hundred_sheets_ms"] = hundredSheets * 1000;
    state.counters["x_100_sheets"] = hundredSheets / (100 * oneSheet);
    state.counters["limit_x_100_sheets"] = 1.2;
}
BENCHMARK(BM_LabelsFor1200Articles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithGui(argc, argv);
}
