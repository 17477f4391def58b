#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// A two-dimensional symbol as print-outs draw it: its module matrix, the blank modules kept
// around it and its colours, inside a picture of the proportions the windows show it in.
// Print-outs draw it module by module at the device's own resolution, never as a scaled bitmap.
struct PrintedSymbol
{
    int size = 0;                      // modules per side; 0: no symbol, the background only
    int quietZone = 0;                 // blank modules kept on each side
    std::vector<std::uint8_t> modules; // size × size, row-major, 1 = dark
    unsigned background = 0xFFFFFF;    // RRGGBB of the picture and the quiet zone
    unsigned foreground = 0x000000;    // RRGGBB of the dark modules
    // The picture the symbol sits in, from its top-left corner, scaled by its shorter side
    // (the symbol control's width and height).
    int pictureWidth = 1;
    int pictureHeight = 1;

    bool isDark(int row, int column) const
    {
        return modules[static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                       static_cast<std::size_t>(column)] != 0;
    }
};

using PrintedSymbolPtr = std::shared_ptr<const PrintedSymbol>;
