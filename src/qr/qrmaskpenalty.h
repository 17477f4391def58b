#pragma once

#include <cstdint>
#include <span>

// This system's own score of a masked candidate (lower is better): runs of six or more
// modules of one colour, finder-like 1:1:3:1:1 windows (no light margin required) and
// the distance of the dark proportion from one half. There is no 2 × 2 block rule.
int QrMaskPenalty(std::span<const std::uint8_t> modules, int size);
