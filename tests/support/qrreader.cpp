/*
 * Draws a QR symbol's modules into a grey picture and decodes such pictures with ZXing, so a
 * symbol can be checked by reading it back.
 */
#include "support/qrreader.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

GreyPicture RenderModules(const TQrSymbolData& symbol, int scale)
{
    // The quiet zone counts on both sides: 21 modules with a zone of 4 at scale 3 give (21 + 8) *
    // 3 = 87 pixels.
    const int side = (symbol.Size + 2 * symbol.QuietZone) * scale;
    GreyPicture picture{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side), 255)};
    for (int r = 0; r < symbol.Size; ++r)
        for (int c = 0; c < symbol.Size; ++c) {
            // The picture starts all white, so light modules and the quiet zone need no drawing.
            if (!symbol.isDark(r, c))
                continue;
            for (int y = 0; y < scale; ++y)
                for (int x = 0; x < scale; ++x) {
                    const int py = (r + symbol.QuietZone) * scale + y;
                    const int px = (c + symbol.QuietZone) * scale + x;
                    picture.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(side) +
                                   static_cast<std::size_t>(px)] = 0;
                }
        }
    return picture;
}

std::optional<std::string> ReadQrSymbol(const GreyPicture& picture)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::Lum), hints);
    if (!result.isValid())
        return std::nullopt;
    return std::string(result.bytes().begin(), result.bytes().end());
}
