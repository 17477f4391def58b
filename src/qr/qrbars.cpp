/*
 * Turns the module matrix into rectangles, one per horizontal dark run, scaled to the drawing area
 * and later rounded to pixels. EnsureQrBars builds them once per record, so a later call with
 * another size changes nothing until a new record is made.
 */
#include "qr/qrbars.h"

#include "platform/darkruns.h"

#include <cmath>

namespace {

int FullWidthInModules(const TQrSymbolData& symbol)
{
    return symbol.Size + 2 * symbol.QuietZone;
}

int RoundHalfEven(float value)
{
    return static_cast<int>(std::lrint(value));
}

} // namespace

std::vector<QrBar> BuildQrBars(const TQrSymbolData& symbol, int width, int height)
{
    std::vector<QrBar> bars;
    if (symbol.Size <= 0)
        return bars;
    const float total = static_cast<float>(FullWidthInModules(symbol));
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The smaller side sets the scale and modules stay square: 124 × 120 with 29 modules gives 120
    // / 29, about 4.14.
    const float s = (height != 0 && w / h > 1.0f) ? h / total : w / total;

    ForEachDarkRun(symbol.Modules, symbol.Size, [&](int row, int first, int count) {
        bars.push_back({static_cast<float>(first + symbol.QuietZone) * s,
                        static_cast<float>(row + symbol.QuietZone) * s, static_cast<float>(count) * s, s});
    });
    return bars;
}

bool EnsureQrBars(TQrSymbolData& symbol, bool strictSize, int width, int height)
{
    if (symbol.Bars)
        return false;
    const int total = FullWidthInModules(symbol);
    if (strictSize && total > 0) {
        // Whole pixels per module: with 29 modules, 124 and 120 both shrink to 116, giving 4
        // pixels each.
        width -= width % total;
        height -= height % total;
    }
    symbol.Bars = BuildQrBars(symbol, width, height);
    return true;
}

QrPixelRect QrBarPixels(const QrBar& bar, int left, int top)
{
    // Rounding edges, not widths, lets neighbours meet: at scale 4.14, modules 4 and 5 cover 17 to
    // 21 and 21 to 25.
    return {left + RoundHalfEven(bar.x), top + RoundHalfEven(bar.y), left + RoundHalfEven(bar.x + bar.w),
            top + RoundHalfEven(bar.y + bar.h)};
}
