#pragma once

#include <array>
#include <cstdint>
#include <span>

constexpr int kQrMaxSize = 177;

// One row or column of a symbol as W 64-bit words: bit k is module k, set = dark.
// One word is enough up to version 11; three hold the largest symbol.
template <int W>
struct QrLine
{
    std::array<std::uint64_t, W> words{};

    void set(int k) { words[static_cast<std::size_t>(k >> 6)] |= std::uint64_t{1} << (k & 63); }
    bool test(int k) const { return (words[static_cast<std::size_t>(k >> 6)] >> (k & 63)) & 1U; }

    // Bit p of the result is bit p + k (0 < k < 64).
    QrLine down(int k) const
    {
        QrLine r;
        for (std::size_t i = 0; i < W; ++i) {
            r.words[i] = words[i] >> k;
            if (i + 1 < W)
                r.words[i] |= words[i + 1] << (64 - k);
        }
        return r;
    }

    // Bit p of the result is bit p − 1; bit 0 is clear.
    QrLine upOne() const
    {
        QrLine r;
        for (std::size_t i = 0; i < W; ++i) {
            r.words[i] = words[i] << 1;
            if (i > 0)
                r.words[i] |= words[i - 1] >> 63;
        }
        return r;
    }

    bool any() const
    {
        std::uint64_t any = 0;
        for (std::uint64_t w : words)
            any |= w;
        return any != 0;
    }

    int count() const
    {
        int count = 0;
        for (std::uint64_t x : words) {
            // Bit counting without relying on a popcount instruction.
            x = x - ((x >> 1) & 0x5555555555555555ULL);
            x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
            x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
            count += static_cast<int>((x * 0x0101010101010101ULL) >> 56);
        }
        return count;
    }

    friend QrLine operator&(QrLine a, const QrLine& b)
    {
        for (std::size_t i = 0; i < W; ++i)
            a.words[i] &= b.words[i];
        return a;
    }
    friend QrLine operator|(QrLine a, const QrLine& b)
    {
        for (std::size_t i = 0; i < W; ++i)
            a.words[i] |= b.words[i];
        return a;
    }
    friend QrLine operator^(QrLine a, const QrLine& b)
    {
        for (std::size_t i = 0; i < W; ++i)
            a.words[i] ^= b.words[i];
        return a;
    }
    friend QrLine operator~(QrLine a)
    {
        for (std::uint64_t& w : a.words)
            w = ~w;
        return a;
    }
};

using QrWideLine = QrLine<3>;

// Bits 0 … count − 1 set.
template <int W>
QrLine<W> QrFirstBits(int count)
{
    QrLine<W> line;
    for (int k = 0; k < count; ++k)
        line.set(k);
    return line;
}

// Runs of six or more and finder-like windows of one line of `size` modules, all
// positions at once. `starts7` and `starts6` are QrFirstBits(size − 6) and (size − 5).
template <int W>
int QrLinePenalty(const QrLine<W>& line, const QrLine<W>& starts7, const QrLine<W>& starts6)
{
    const QrLine<W> light = ~line;
    const QrLine<W> finderLike =
        line & light.down(1) & line.down(2) & line.down(3) & line.down(4) & light.down(5) & line.down(6) & starts7;

    // change bit p: modules p and p + 1 differ; six equal modules from p have no change inside.
    const QrLine<W> change = line ^ line.down(1);
    const QrLine<W> sixEqual = ~(change | change.down(1) | change.down(2) | change.down(3) | change.down(4)) & starts6;

    int penalty = 0;
    if (finderLike.any())
        penalty += 40 * finderLike.count();
    if (sixEqual.any()) {
        // A run of L ≥ 6 holds L − 5 such windows, the first at the run's start, and adds L + 3.
        const QrLine<W> runStarts = change.upOne() | QrFirstBits<W>(1);
        penalty += sixEqual.count() + 8 * (sixEqual & runStarts).count();
    }
    return penalty;
}

// 10 for every full 5 % that the dark modules are away from one half.
int QrDarkProportionPenalty(long darkModules, int size);

// This system's own score of a masked candidate (lower is better): runs of six or more
// modules of one colour, finder-like 1:1:3:1:1 windows (no light margin required) and
// the distance of the dark proportion from one half. There is no 2 × 2 block rule.
// `modules` is row-major, one byte per module, non-zero = dark.
int QrMaskPenalty(std::span<const std::uint8_t> modules, int size);
