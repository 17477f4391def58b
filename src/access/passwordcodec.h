#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// The reversible cipher of the password files written by earlier installations:
// a 16-bit running key advanced with every enciphered byte.
struct LegacyCipherKey
{
    std::uint16_t startKey;
    std::uint16_t multiplier;
    std::uint16_t addend;
};

// The three constants this build was configured with.
LegacyCipherKey InstalledCipherKey();

// Bytes of the normalised password -> upper-case hexadecimal text, two digits a byte.
QByteArray EncodePassword(const QByteArray& password, const LegacyCipherKey& key = InstalledCipherKey());

// Hexadecimal text (either case; an odd last character is ignored) -> password bytes.
// Nothing when a pair is not a two-digit hexadecimal number.
std::optional<QByteArray> DecodePassword(const QByteArray& text, const LegacyCipherKey& key = InstalledCipherKey());
