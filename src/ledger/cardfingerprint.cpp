// The fingerprint pending movements keep of their card: FNV-1a over the card's stored bytes.
#include "ledger/ledgerstate.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;
constexpr std::size_t kSize = TSchedaArticolo::Size;

// kPrime to the power n, for every run of zeros a card can hold.
constexpr std::array<std::uint64_t, kSize + 1> PrimePowers()
{
    std::array<std::uint64_t, kSize + 1> powers{};
    powers[0] = 1;
    for (std::size_t n = 1; n <= kSize; ++n)
        powers[n] = powers[n - 1] * kPrime;
    return powers;
}

constexpr std::array<std::uint64_t, kSize + 1> kPrimePowers = PrimePowers();

} // namespace

// A zero byte leaves the hash as it is before the multiplication, so a run of n zeros (the
// unused room of every field) is one multiplication by the prime's n-th power: the value is the
// byte-by-byte one, which pending rows stored by earlier copies of the program rely on.
std::int64_t CardFingerprint(const TSchedaArticolo& card)
{
    const unsigned char* const bytes = card.data().data();
    std::uint64_t hash = kOffsetBasis;
    std::size_t i = 0;
    while (i < kSize) {
        if (bytes[i] != 0) {
            hash = (hash ^ bytes[i]) * kPrime;
            ++i;
            continue;
        }
        const std::size_t start = i;
        for (std::uint64_t word = 0; i + sizeof word <= kSize; i += sizeof word) {
            std::memcpy(&word, bytes + i, sizeof word);
            if (word != 0)
                break;
        }
        while (i < kSize && bytes[i] == 0)
            ++i;
        hash *= kPrimePowers[i - start];
    }
    return static_cast<std::int64_t>(hash);
}
