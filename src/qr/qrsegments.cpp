/*
 * Splits input bytes into runs that share an encoding mode and estimates how many bits they will
 * need. Each byte first gets the narrowest mode that can hold it, then short runs are widened, and
 * neighbours with equal modes are merged into segments. The estimate works without a version, so
 * it can be used to choose one.
 */
#include "qr/qrsegments.h"

#include <array>

namespace {

// Runs shorter than this are demoted to the next wider mode.
constexpr std::size_t kMinRunLength = 6;

constexpr std::array<int, 256> MakeAlphanumericValues()
{
    std::array<int, 256> values{};
    // −1 marks bytes outside the set, so a value of 0 or more doubles as the membership test.
    for (int& v : values)
        v = -1;
    constexpr char kSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (int i = 0; i < 45; ++i)
        values[static_cast<unsigned char>(kSet[i])] = i;
    return values;
}

constexpr std::array<int, 256> kAlphanumericValues = MakeAlphanumericValues();

// Every maximal run of `from` shorter than kMinRunLength becomes `to`.
void DemoteShortRuns(std::vector<QrMode>& modes, QrMode from, QrMode to)
{
    std::size_t i = 0;
    while (i < modes.size()) {
        if (modes[i] != from) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < modes.size() && modes[end] == from)
            ++end;
        if (end - i < kMinRunLength)
            for (std::size_t k = i; k < end; ++k)
                modes[k] = to;
        i = end;
    }
}

long SegmentDataBits(const QrSegment& segment)
{
    const long n = static_cast<long>(segment.count);
    switch (segment.mode) {
    case QrMode::Numeric: {
        // One leftover digit takes 4 bits and two take 7, matching what AppendNumeric writes.
        static constexpr long kTail[] = {0, 4, 7};
        return (n / 3) * 10 + kTail[n % 3];
    }
    case QrMode::Alphanumeric:
        return (n / 2) * 11 + (n % 2) * 6;
    case QrMode::Byte:
        return n * 8;
    }
    return 0;
}

// Four mode bits plus the widest count field of any version, so the estimate cannot fall short
// whichever version is chosen.
long SegmentWidestHeaderBits(QrMode mode)
{
    switch (mode) {
    case QrMode::Numeric:
        return 4 + 14;
    case QrMode::Alphanumeric:
        return 4 + 13;
    case QrMode::Byte:
        return 4 + 16;
    }
    return 0;
}

} // namespace

int QrAlphanumericValue(std::uint8_t byte)
{
    return kAlphanumericValues[byte];
}

std::vector<QrSegment> SplitQrSegments(std::span<const std::uint8_t> input)
{
    std::vector<QrMode> modes(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        const std::uint8_t b = input[i];
        // Digits are tested first because they also have alphanumeric values.
        if (b >= '0' && b <= '9')
            modes[i] = QrMode::Numeric;
        else if (kAlphanumericValues[b] >= 0)
            modes[i] = QrMode::Alphanumeric;
        else
            modes[i] = QrMode::Byte;
    }
    // Numeric runs go first so that demoted digits lengthen the alphanumeric runs around them.
    // "ABC123" becomes one alphanumeric run of 6 and stays, while "AB123" reaches just 5 and ends
    // up as bytes.
    DemoteShortRuns(modes, QrMode::Numeric, QrMode::Alphanumeric);
    DemoteShortRuns(modes, QrMode::Alphanumeric, QrMode::Byte);

    std::vector<QrSegment> segments;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        // A segment opens with count 0 and the line below counts its first byte; empty input
        // yields no segments.
        if (segments.empty() || segments.back().mode != modes[i])
            segments.push_back({modes[i], i, 0});
        ++segments.back().count;
    }
    return segments;
}

long QrEstimateBits(std::span<const QrSegment> segments)
{
    long bits = 0;
    for (const QrSegment& segment : segments)
        bits += SegmentWidestHeaderBits(segment.mode) + SegmentDataBits(segment);
    return bits;
}
