#pragma once

#include "qr/qrsymboldata.h"

#include <vector>

// Pixel rectangle of one filled bar; right and bottom are excluded.
struct QrPixelRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const QrPixelRect&) const = default;
};

// One bar per maximal run of dark modules, rows top to bottom, runs left to right, for a
// drawing area of width × height pixels with the symbol (quiet zone included) at its
// top-left corner, scaled by the shorter side.
std::vector<QrBar> BuildQrBars(const TQrSymbolData& symbol, int width, int height);

// Builds the bars when the record has none yet. With strictSize the area is first cut to
// a multiple of the symbol's full width, so modules are whole pixels. Returns true when
// it built them.
bool EnsureQrBars(TQrSymbolData& symbol, bool strictSize, int width, int height);

// The pixels covered by a bar drawn in an area whose top-left corner is (left, top);
// coordinates are rounded to the nearest integer, halves to the even neighbour.
QrPixelRect QrBarPixels(const QrBar& bar, int left, int top);
