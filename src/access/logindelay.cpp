#include "access/logindelay.h"

#include <algorithm>

std::chrono::seconds LoginDelay::beforeNextTry() const
{
    constexpr int kFree = 3;
    constexpr std::chrono::seconds kLongest{30};
    if (m_wrongInARow < kFree)
        return std::chrono::seconds{0};
    // 2^5 already passes the cap: the shift stays small however many tries were made.
    const int doublings = std::min(m_wrongInARow - kFree, 5);
    return std::min(std::chrono::seconds{1LL << doublings}, kLongest);
}
