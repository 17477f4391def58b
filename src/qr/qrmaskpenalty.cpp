/*
 * Scores a finished module grid by packing its rows and columns into bit lines, so that
 * QrLinePenalty can test all positions of a line at once.
 */
#include "qr/qrmaskpenalty.h"

#include <vector>

int QrDarkProportionPenalty(long darkModules, int size)
{
    // Both divisions truncate: 200 dark of 441 modules give 45 percent, one step, and a penalty of
    // 10.
    const long percent = darkModules * 100 / (static_cast<long>(size) * size);
    const long steps = percent <= 50 ? (50 - percent) / 5 : (percent - 50) / 5;
    return static_cast<int>(10 * steps);
}

int QrMaskPenalty(std::span<const std::uint8_t> modules, int size)
{
    std::vector<QrWideLine> rows(static_cast<std::size_t>(size));
    std::vector<QrWideLine> columns(static_cast<std::size_t>(size));
    long dark = 0;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            if (modules[static_cast<std::size_t>(r) * static_cast<std::size_t>(size) + static_cast<std::size_t>(c)]) {
                rows[static_cast<std::size_t>(r)].set(c);
                columns[static_cast<std::size_t>(c)].set(r);
                ++dark;
            }
    // A window of seven modules can start at size − 6 positions and one of six at size − 5; later
    // starts would read past the line's end.
    const QrWideLine starts7 = QrFirstBits<3>(size - 6);
    const QrWideLine starts6 = QrFirstBits<3>(size - 5);
    int penalty = 0;
    for (std::size_t k = 0; k < rows.size(); ++k)
        penalty += QrLinePenalty(rows[k], starts7, starts6) + QrLinePenalty(columns[k], starts7, starts6);
    return penalty + QrDarkProportionPenalty(dark, size);
}
