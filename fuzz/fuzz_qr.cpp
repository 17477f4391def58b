// Any text through the QR encoder at every error correction level, then through the drawing
// geometry and the bitmap, as the symbol control does for a description.
#include "qr/bmpfile.h"
#include "qr/qrbars.h"
#include "qr/qrencoder.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    TQrSymbolData symbol;
    symbol.EccOption = data[0] % 6; // 5 is outside the levels and must act as L
    symbol.QuietZone = data[1] % 8;
    const int side = 1 + data[2] % 200;
    const std::span<const std::uint8_t> text(data + 3, size - 3);

    if (EncodeQr(symbol, text) != kQrEncodeOk) {
        if (symbol.Size != 0 || symbol.ErrorText.empty())
            std::abort();
        return 0;
    }
    if (symbol.Version < 1 || symbol.Version > 40 || symbol.Size != 17 + 4 * symbol.Version ||
        symbol.Modules.size() != static_cast<std::size_t>(symbol.Size) * static_cast<std::size_t>(symbol.Size))
        std::abort();

    const bool strict = (data[1] & 0x80) != 0;
    if (!EnsureQrBars(symbol, strict, side, side + data[2] % 7))
        std::abort();
    RgbImage image(side, side + data[2] % 7, Rgb{255, 255, 255});
    for (const QrBar& bar : *symbol.Bars) {
        const QrPixelRect r = QrBarPixels(bar, 0, 0);
        image.fillRect(r.left, r.top, r.right, r.bottom, Rgb{0, 0, 0});
    }
    const auto bmp = EncodeBmp24(image);
    if (!bmp || bmp->size() < 54)
        std::abort();
    return 0;
}
