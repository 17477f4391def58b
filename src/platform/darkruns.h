#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Calls run(row, first, count) for every horizontal run of dark modules in a size × size,
// row-major module matrix (1 = dark), row by row from the top. Symbols are drawn one rectangle
// per run rather than one per module: fewer shapes, and no seam between neighbouring modules.
template <class Run>
void ForEachDarkRun(const std::vector<std::uint8_t>& modules, int size, Run&& run)
{
    for (int row = 0; row < size; ++row) {
        const std::uint8_t* line = modules.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(size);
        int column = 0;
        while (column < size) {
            if (line[column] == 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < size && line[column] != 0)
                ++column;
            run(row, first, column - first);
        }
    }
}
