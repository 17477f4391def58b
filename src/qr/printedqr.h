#pragma once
#include "platform/printedsymbol.h"
#include "qr/qrsymboldata.h"

#include <cstdint>
#include <memory>
#include <span>

// Blank modules the program's symbols keep on each side.
inline constexpr int QrQuietZoneModules = 4;

// Encodes the bytes as the symbol control does: a fresh record with the quiet zone of four
// modules and the requested error correction (EccOption 0 automatic, 1–4 L–H). A text that
// does not fit gives a record with Size 0 and the encoder's message.
std::unique_ptr<TQrSymbolData> EncodeQrSymbol(std::span<const std::uint8_t> bytes, int eccOption);

// What a print-out needs of an encoded symbol (none, or a failed one: the background only),
// shown in a picture of width × height in the given colours (RRGGBB).
PrintedSymbolPtr MakePrintedSymbol(const TQrSymbolData* symbol, unsigned background, unsigned foreground, int width,
                                   int height);
