#pragma once

#include <cstdint>
#include <span>

// Error correction levels in the order of their strength.
enum class QrLevel
{
    L = 0,
    M = 1,
    Q = 2,
    H = 3
};

constexpr int kQrMinVersion = 1;
constexpr int kQrMaxVersion = 40;

// 2-bit level indicator written into the format information (L 01, M 00, Q 11, H 10).
int QrLevelIndicator(QrLevel level);
char QrLevelLetter(QrLevel level);

int QrSymbolSize(int version); // 17 + 4 × version
int QrTotalCodewords(int version);
int QrDataCodewords(int version, QrLevel level);
int QrBlockCount(int version, QrLevel level);

// Row/column coordinates of the alignment pattern centres (empty for version 1).
std::span<const std::uint8_t> QrAlignmentCentres(int version);

// Masked, BCH-encoded 15-bit format word, indexed by level indicator × 8 + mask.
std::uint16_t QrFormatWord(QrLevel level, int mask);

// BCH-encoded 18-bit version word, versions 7 to 40.
std::uint32_t QrVersionWord(int version);
