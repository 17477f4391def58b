// Filling and rendering the A4 label sheet at printer resolution (300 dpi): the work done
// between "Stampa su fogli A4" and the page being ready for the preview or the printer.
#include "benchsupport.h"
#include "labels/foglioetichette.h"
#include "labels/lottoetichette.h"
#include "labels/stampaetichette.h"
#include "platform/colors.h"
#include "qr/barcodeqr.h"
#include "archive/codiceqrstampa.h"
#include "report/reportrenderer.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// One A4 raster page at a printer's resolution, allocated once and cleared for every page, as
// a printer driver's band buffer is.
class RasterPage final : public PageCanvas
{
public:
    RasterPage(const QPageLayout& layout, int dpi) : m_rect(layout.fullRectPixels(dpi)), m_dpi(dpi)
    {
        m_image = QImage(m_rect.size(), QImage::Format_RGB32);
        const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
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
        CompilaFoglioEtichette(foglio, testi, symbol.SymbolForPrint());
        page.begin();
        RenderReportPage(foglio, page);
        page.end();
        benchmark::DoNotOptimize(page.image().constBits());
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["best_ms"] = best;
    state.counters["limit_ms"] = 150;
}
BENCHMARK(BM_FillAndRenderLabelSheet300Dpi)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithGui(argc, argv);
}
