#include "qr/qrmaskpenalty.h"

#include <cstddef>

namespace {

constexpr unsigned kFinderLikeWindow = 0b1011101; // dark, light, dark ×3, light, dark
constexpr int kFinderLikePenalty = 40;
constexpr int kMinPenalisedRun = 6;

// Runs and finder-like windows of one line of `size` modules, `stride` apart.
int LinePenalty(const std::uint8_t* first, std::ptrdiff_t stride, int size)
{
    int penalty = 0;
    std::uint8_t previous = first[0];
    int run = 1;
    unsigned window = previous;
    for (int k = 1; k < size; ++k) {
        const std::uint8_t value = first[k * stride];
        if (value == previous) {
            ++run;
        } else {
            if (run >= kMinPenalisedRun)
                penalty += run + 3;
            previous = value;
            run = 1;
        }
        window = ((window << 1) | value) & 0x7FU;
        if (k >= 6 && window == kFinderLikeWindow)
            penalty += kFinderLikePenalty;
    }
    if (run >= kMinPenalisedRun)
        penalty += run + 3;
    return penalty;
}

} // namespace

int QrMaskPenalty(std::span<const std::uint8_t> modules, int size)
{
    int penalty = 0;
    for (int column = 0; column < size; ++column)
        penalty += LinePenalty(modules.data() + column, size, size);
    long dark = 0;
    for (int row = 0; row < size; ++row) {
        const std::uint8_t* line = modules.data() + static_cast<std::ptrdiff_t>(row) * size;
        penalty += LinePenalty(line, 1, size);
        for (int k = 0; k < size; ++k)
            dark += line[k];
    }

    const long percent = dark * 100 / (static_cast<long>(size) * size);
    const long steps = percent <= 50 ? (50 - percent) / 5 : (percent - 50) / 5;
    return penalty + static_cast<int>(10 * steps);
}
