#pragma once

#include "qr/qrsymboldata.h"
#include "qr/qrtables.h"

#include <cstdint>
#include <optional>
#include <span>

constexpr int kQrEncodeOk = 0;
constexpr int kQrEncodeTooLong = 5;
inline constexpr const char* kQrTooLongText = "Input too long for selected error correction level";

struct QrVersionChoice
{
    int version = 0;
    QrLevel level = QrLevel::L;
    bool operator==(const QrVersionChoice&) const = default;
};

// Smallest version whose capacity at the requested level (EccOption 1–4; anything else
// is L) holds the estimate, and the highest level that still holds it at that version.
// Empty when even version 40 is too small.
std::optional<QrVersionChoice> ChooseQrVersion(long estimateBits, int eccOption);

// Encodes the bytes into `symbol` (QuietZone and EccOption already set). Returns
// kQrEncodeOk with Size and Modules filled, or kQrEncodeTooLong with ErrorText set and
// Size left at 0.
int EncodeQr(TQrSymbolData& symbol, std::span<const std::uint8_t> input);
