#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

enum class QrMode
{
    Numeric,
    Alphanumeric,
    Byte
};

// A maximal run of input bytes encoded in one mode.
struct QrSegment
{
    QrMode mode = QrMode::Byte;
    std::size_t start = 0; // offset of the first byte in the input
    std::size_t count = 0; // number of input bytes

    bool operator==(const QrSegment&) const = default;
};

// Value 0–44 of a byte in the 45-character alphanumeric set, or -1 when it is not in it.
int QrAlphanumericValue(std::uint8_t byte);

// Classifies every byte, demotes numeric and alphanumeric runs shorter than six bytes and
// cuts the input into segments at every change of mode.
std::vector<QrSegment> SplitQrSegments(std::span<const std::uint8_t> input);

// Upper bound of the data bit stream: every header counted with the widest count field.
long QrEstimateBits(std::span<const QrSegment> segments);
