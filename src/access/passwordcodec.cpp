/*
 * Turns password bytes into hexadecimal text and back by XOR with a running 16-bit key. Both
 * directions start from the same key and advance it after each byte, so a text decodes only with
 * the constants that encoded it.
 */
#include "access/passwordcodec.h"

#include "config/velmora_config.h"

namespace {

// Fed with the enciphered byte, which both directions know, so encoder and decoder keep the same
// key sequence.
std::uint16_t NextKey(std::uint16_t running, std::uint8_t enciphered, const LegacyCipherKey& key)
{
    // Unsigned 32-bit arithmetic wraps safely; only the low 16 bits are kept.
    const std::uint32_t sum = std::uint32_t{enciphered} + running;
    return static_cast<std::uint16_t>(sum * key.multiplier + key.addend);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

LegacyCipherKey InstalledCipherKey()
{
    return {velmora::config::kPasswordStartKey, velmora::config::kPasswordMultiplier, velmora::config::kPasswordAddend};
}

QByteArray EncodePassword(const QByteArray& password, const LegacyCipherKey& key)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QByteArray text;
    text.reserve(password.size() * 2);
    std::uint16_t running = key.startKey;
    for (const char byte : password) {
        // Only the key's high byte masks the data: with a running key of 0x1234, 0x41 becomes
        // 0x53, written "53".
        const auto enciphered = static_cast<std::uint8_t>(static_cast<std::uint8_t>(byte) ^ (running >> 8));
        text += kDigits[enciphered >> 4];
        text += kDigits[enciphered & 0x0F];
        running = NextKey(running, enciphered, key);
    }
    return text;
}

// Empty text gives an empty password, not a failure; one bad pair discards everything decoded
// before it.
std::optional<QByteArray> DecodePassword(const QByteArray& text, const LegacyCipherKey& key)
{
    QByteArray password;
    password.reserve(text.size() / 2);
    std::uint16_t running = key.startKey;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const auto enciphered = static_cast<std::uint8_t>(high * 16 + low);
        password += static_cast<char>(enciphered ^ (running >> 8));
        running = NextKey(running, enciphered, key);
    }
    return password;
}
