#pragma once

#include "qr/qrsymboldata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An 8-bit grey picture, rows top to bottom.
struct GreyPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The symbol's modules drawn `scale` pixels each, black on white, with its quiet zone.
GreyPicture RenderModules(const TQrSymbolData& symbol, int scale);

// Reads a QR symbol back with the ZXing decoder the way a phone would, without telling it
// that the picture holds nothing else. Returns the symbol's bytes, or nothing.
std::optional<std::string> ReadQrSymbol(const GreyPicture& picture);
