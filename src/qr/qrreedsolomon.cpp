/*
 * Computes Reed–Solomon error correction codewords and merges them with the data into the final
 * sequence. Multiplication goes through log and antilog tables built at compile time. QrInterleave
 * cuts the data into blocks, has QrErrorCorrection divide each one by the generator polynomial,
 * and then reads data and remainders column by column across the blocks.
 */
#include "qr/qrreedsolomon.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

struct GaloisTables
{
    // Twice over, so that the sum of two logs needs no reduction modulo 255.
    std::array<std::uint8_t, 510> antilog{};
    // Entry 0 keeps its initial 0 but has no meaning, since zero is not a power of α; callers must
    // handle zero before looking it up.
    std::array<int, 256> log{};
};

constexpr GaloisTables MakeGaloisTables()
{
    GaloisTables t;
    int value = 1;
    // Walks through the powers of 2. When a doubled value leaves the byte range it is reduced by
    // XOR: 128 becomes 256, then 256 ^ 285 = 29.
    for (int power = 0; power < 255; ++power) {
        t.antilog[static_cast<std::size_t>(power)] = static_cast<std::uint8_t>(value);
        t.antilog[static_cast<std::size_t>(power) + 255] = static_cast<std::uint8_t>(value);
        t.log[static_cast<std::size_t>(value)] = power;
        value <<= 1;
        if (value >= 256)
            value ^= 285;
    }
    return t;
}

constexpr GaloisTables kGf = MakeGaloisTables();

} // namespace

std::uint8_t QrGfMultiply(std::uint8_t a, std::uint8_t b)
{
    if (a == 0 || b == 0)
        return 0;
    // Each log is at most 254, so the sum is at most 508 and stays inside the doubled table.
    return kGf.antilog[static_cast<std::size_t>(kGf.log[a]) + static_cast<std::size_t>(kGf.log[b])];
}

std::vector<std::uint8_t> QrGeneratorPolynomial(int degree)
{
    std::vector<std::uint8_t> g{1};
    for (int i = 0; i < degree; ++i) {
        // Multiply by (x − α^i); subtraction is XOR.
        const std::uint8_t root = kGf.antilog[static_cast<std::size_t>(i)];
        g.push_back(0);
        // Runs from the end so that g[k − 1] still holds its old value. For degree 2, {1, 1}
        // becomes {1, 1, 0} and then, with root 2, {1, 3, 2}.
        for (std::size_t k = g.size() - 1; k > 0; --k)
            g[k] = static_cast<std::uint8_t>(g[k] ^ QrGfMultiply(g[k - 1], root));
    }
    return g;
}

std::vector<std::uint8_t> QrErrorCorrection(std::span<const std::uint8_t> data, int eccCount)
{
    const auto n = static_cast<std::size_t>(eccCount);
    const std::vector<std::uint8_t> g = QrGeneratorPolynomial(eccCount);
    // Every coefficient of g is non-zero (a product of distinct roots); keep their logs.
    std::vector<int> gLog(n + 1);
    for (std::size_t k = 0; k <= n; ++k)
        gLog[k] = kGf.log[g[k]];

    // Long division of d(x)·x^c by g(x) in place: what is left after the data is the remainder.
    std::vector<std::uint8_t> work(data.size() + n, 0);
    std::copy(data.begin(), data.end(), work.begin());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::uint8_t factor = work[i];
        if (factor == 0)
            continue;
        const int factorLog = kGf.log[factor];
        // Starts at 1 because the leading coefficient would merely clear work[i], which is not
        // read again.
        for (std::size_t k = 1; k <= n; ++k)
            work[i + k] ^= kGf.antilog[static_cast<std::size_t>(gLog[k]) + static_cast<std::size_t>(factorLog)];
    }
    return {work.begin() + static_cast<std::ptrdiff_t>(data.size()), work.end()};
}

std::vector<std::uint8_t> QrInterleave(std::span<const std::uint8_t> data, int blocks, int totalCodewords)
{
    const std::size_t b = static_cast<std::size_t>(blocks);
    // Example: 62 data codewords in 4 blocks give lengths 15, 15, 16 and 16. With 134 codewords in
    // total, each block gets (134 − 62) / 4 = 18 for error correction.
    const std::size_t shortLength = data.size() / b;
    const std::size_t longBlocks = data.size() % b;
    const std::size_t shortBlocks = b - longBlocks;
    const int eccPerBlock = (totalCodewords - static_cast<int>(data.size())) / blocks;

    std::vector<std::span<const std::uint8_t>> dataBlocks;
    std::vector<std::vector<std::uint8_t>> eccBlocks;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < b; ++i) {
        const std::size_t length = shortLength + (i < shortBlocks ? 0 : 1);
        dataBlocks.push_back(data.subspan(offset, length));
        eccBlocks.push_back(QrErrorCorrection(dataBlocks.back(), eccPerBlock));
        offset += length;
    }

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(totalCodewords));
    for (std::size_t j = 0; j < shortLength; ++j)
        for (const auto& block : dataBlocks)
            out.push_back(block[j]);
    // The long blocks have one codeword more, which follows after all blocks have given their
    // first shortLength ones.
    for (std::size_t i = shortBlocks; i < b; ++i)
        out.push_back(dataBlocks[i][shortLength]);
    for (std::size_t j = 0; j < static_cast<std::size_t>(eccPerBlock); ++j)
        for (const auto& block : eccBlocks)
            out.push_back(block[j]);
    return out;
}
