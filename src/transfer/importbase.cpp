/*
 * Hashes a card's fields, then compares those hashes with two later cards to rebuild the base of a
 * three-way merge. A print is good only within one run of the program, since std::hash may give
 * other values in the next.
 */
#include "transfer/importbase.h"

#include <functional>
#include <string_view>

namespace {

std::uint64_t FieldHash(const TSchedaArticolo& card, Campo field)
{
    return std::hash<std::string_view>()(card.bytes(field));
}

} // namespace

CardPrint PrintOf(const TSchedaArticolo& card)
{
    CardPrint print{};
    for (int i = 0; i < NumeroCampi; ++i)
        print[static_cast<std::size_t>(i)] = FieldHash(card, static_cast<Campo>(i));
    return print;
}

TSchedaArticolo BaseFromPrint(const CardPrint& print, const TSchedaArticolo& mine, const TSchedaArticolo& stored)
{
    TSchedaArticolo base = stored;
    for (int i = 0; i < NumeroCampi; ++i) {
        const auto field = static_cast<Campo>(i);
        const std::uint64_t was = print[static_cast<std::size_t>(i)];
        // The base already holds the stored bytes, which also win when both cards match the print.
        if (FieldHash(stored, field) == was)
            continue;
        if (FieldHash(mine, field) == was) {
            base.setBytes(field, mine.bytes(field));
            continue;
        }
        const std::string_view neither = stored.bytes(field) != "\x01" && mine.bytes(field) != "\x01" ? "\x01" : "\x02";
        base.setBytes(field, neither);
    }
    return base;
}
