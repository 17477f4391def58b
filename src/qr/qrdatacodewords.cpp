/*
 * Turns mode-tagged segments of the input into the data codewords of one symbol.
 * BuildQrDataCodewords writes each segment's mode indicator, character count and packed characters
 * through one shared BitWriter, so the order of the Append calls is the order of the bits in the
 * stream. The closing steps add the terminator, fill the last byte and bring the result to the
 * requested length.
 */
#include "qr/qrdatacodewords.h"

#include <algorithm>
#include <cstddef>

namespace {

// Appends values most significant bit first into a growing byte sequence.
class BitWriter
{
public:
    // Only the low `bits` bits of value are written. With 4 bits already in the last byte, a 7-bit
    // 1011010 puts 1011 into its low half and 010 at the top of a new byte.
    void Append(std::uint32_t value, int bits)
    {
        for (int k = bits - 1; k >= 0;) {
            const int used = static_cast<int>(m_length % 8);
            if (used == 0)
                m_bytes.push_back(0);
            // As many of the remaining bits as fit into the current byte.
            const int take = std::min(8 - used, k + 1);
            const auto chunk = static_cast<std::uint32_t>((value >> (k + 1 - take)) & ((1U << take) - 1));
            m_bytes.back() = static_cast<std::uint8_t>(m_bytes.back() | (chunk << (8 - used - take)));
            m_length += static_cast<std::size_t>(take);
            k -= take;
        }
    }

    std::size_t Length() const { return m_length; }
    // Moves the bytes out but leaves m_length unchanged, so nothing may be appended afterwards.
    std::vector<std::uint8_t> TakeBytes() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_length = 0;
};

std::uint32_t ModeIndicator(QrMode mode)
{
    switch (mode) {
    case QrMode::Numeric:
        return 0b0001;
    case QrMode::Alphanumeric:
        return 0b0010;
    case QrMode::Byte:
        return 0b0100;
    }
    return 0;
}

void AppendNumeric(BitWriter& out, std::span<const std::uint8_t> digits)
{
    // Expects ASCII digits. "12345" becomes 123 in 10 bits, then 45 in 7; a single leftover digit
    // takes 4 bits.
    std::size_t i = 0;
    for (; i + 3 <= digits.size(); i += 3)
        out.Append(
            static_cast<std::uint32_t>((digits[i] - '0') * 100 + (digits[i + 1] - '0') * 10 + (digits[i + 2] - '0')),
            10);
    if (digits.size() - i == 2)
        out.Append(static_cast<std::uint32_t>((digits[i] - '0') * 10 + (digits[i + 1] - '0')), 7);
    else if (digits.size() - i == 1)
        out.Append(static_cast<std::uint32_t>(digits[i] - '0'), 4);
}

void AppendAlphanumeric(BitWriter& out, std::span<const std::uint8_t> chars)
{
    std::size_t i = 0;
    // The largest pair value is 45 * 44 + 44 = 2024, which still fits into 11 bits.
    for (; i + 2 <= chars.size(); i += 2)
        out.Append(static_cast<std::uint32_t>(45 * QrAlphanumericValue(chars[i]) + QrAlphanumericValue(chars[i + 1])),
                   11);
    if (i < chars.size())
        out.Append(static_cast<std::uint32_t>(QrAlphanumericValue(chars[i])), 6);
}

} // namespace

int QrCountFieldBits(QrMode mode, int version)
{
    const int range = version <= 9 ? 0 : (version <= 26 ? 1 : 2);
    // Rows are picked by the numeric value of the mode, so the enumerator order and the row order
    // must stay in step.
    static constexpr int kWidths[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    return kWidths[static_cast<int>(mode)][range];
}

std::vector<std::uint8_t> BuildQrDataCodewords(std::span<const std::uint8_t> input, std::span<const QrSegment> segments,
                                               int version, int dataCodewords)
{
    BitWriter out;
    for (const QrSegment& segment : segments) {
        const auto bytes = input.subspan(segment.start, segment.count);
        out.Append(ModeIndicator(segment.mode), 4);
        out.Append(static_cast<std::uint32_t>(segment.count), QrCountFieldBits(segment.mode, version));
        switch (segment.mode) {
        case QrMode::Numeric:
            AppendNumeric(out, bytes);
            break;
        case QrMode::Alphanumeric:
            AppendAlphanumeric(out, bytes);
            break;
        case QrMode::Byte:
            for (std::uint8_t b : bytes)
                out.Append(b, 8);
            break;
        }
    }
    out.Append(0, 4); // terminator
    // Whole bytes are needed before pad codewords can follow; a stream already ending on a byte
    // boundary gets no extra bits.
    const std::size_t partial = out.Length() % 8;
    if (partial != 0)
        out.Append(0, static_cast<int>(8 - partial));

    std::vector<std::uint8_t> codewords = out.TakeBytes();
    const auto capacity = static_cast<std::size_t>(dataCodewords);
    // Only terminator and padding bits can lie beyond the capacity: the version was chosen
    // from an estimate that is never smaller than the data bits.
    if (codewords.size() > capacity)
        codewords.resize(capacity);
    // Padding starts with 0xEC and alternates with 0x11 until the capacity is reached.
    for (std::uint8_t pad = 0xEC; codewords.size() < capacity; pad = pad == 0xEC ? 0x11 : 0xEC)
        codewords.push_back(pad);
    return codewords;
}
