#pragma once
#include "archive/schedaarticolo.h"

#include <array>
#include <cstdint>

// What an import's preview keeps of a card it will update: a hash of each field, enough to tell
// at the import which fields another workstation changed since the preview, without keeping
// the cards themselves.
using CardPrint = std::array<std::uint64_t, NumeroCampi>;
CardPrint PrintOf(const TSchedaArticolo& card);

// The card as the preview read it, as far as a three-way merge needs it: each field as stored
// now where the print says it was so, as the import wants it where that was the preview's,
// otherwise bytes that are neither (both changed it).
TSchedaArticolo BaseFromPrint(const CardPrint& print, const TSchedaArticolo& mine, const TSchedaArticolo& stored);
