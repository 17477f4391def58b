#pragma once

#include "qr/qrsegments.h"

#include <cstdint>
#include <span>
#include <vector>

// Width in bits of the character count field of a mode at a version.
int QrCountFieldBits(QrMode mode, int version);

// Builds the data bit stream of the segments at the version, adds the terminator and the
// padding, and returns exactly `dataCodewords` codewords.
std::vector<std::uint8_t> BuildQrDataCodewords(std::span<const std::uint8_t> input, std::span<const QrSegment> segments,
                                               int version, int dataCodewords);
