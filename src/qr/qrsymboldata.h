#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One filled run of dark modules, in drawing-area units (single precision on purpose:
// the pixel rounding of the drawn symbol depends on it).
struct QrBar
{
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// The result of one encoding. The control creates a fresh record for every encoding.
struct TQrSymbolData
{
    int QuietZone = 0;                      // blank modules on each side when drawn
    int EccOption = 0;                      // requested level: 0 automatic, 1 L, 2 M, 3 Q, 4 H
    int Size = 0;                           // modules per side; 0 until an encoding succeeds
    std::vector<std::uint8_t> Modules;      // Size × Size, row-major, 1 = dark
    std::string ErrorText;                  // message of a failed encoding, at most 99 characters
    std::optional<std::vector<QrBar>> Bars; // drawing geometry, built at the first draw

    // What the encoder chose, for diagnostics and the command line.
    int Version = 0;
    char Level = 0; // 'L', 'M', 'Q' or 'H'
    int Mask = -1;

    bool isDark(int row, int column) const
    {
        return Modules[static_cast<std::size_t>(row) * static_cast<std::size_t>(Size) +
                       static_cast<std::size_t>(column)] != 0;
    }
};
