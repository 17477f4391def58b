#include "views/searchcriteria.h"
#include "platform/textrules.h"

#include <algorithm>

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Substring test with ASCII case folding on UTF-8 bytes. Both sides are folded the same way and
// UTF-8 never matches a character in the middle of another, so this equals the test on texts.
bool containsFolded(std::string_view haystack, const std::string& needle)
{
    if (needle.size() > haystack.size())
        return false;
    const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                [](char a, char b) { return asciiLower(a) == b; });
    return it != haystack.end();
}

} // namespace

CardMatcher::CardMatcher(const SearchCriteria& criteria)
{
    for (int i = 0; i < NumeroCriteri; ++i) {
        Needle& needle = m_needles[static_cast<std::size_t>(i)];
        const QString& text = criteria[static_cast<std::size_t>(i)];
        needle.field = CampiRicerca[static_cast<std::size_t>(i)];
        if (TrimBlanks(text).isEmpty())
            continue;
        const QByteArray utf8 = text.toUtf8();
        needle.lowered.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        std::transform(needle.lowered.begin(), needle.lowered.end(), needle.lowered.begin(), asciiLower);
        ++m_filled;
    }
}

bool CardMatcher::matches(const TSchedaArticolo& card) const
{
    for (const Needle& needle : m_needles) {
        if (!needle.lowered.empty() && !containsFolded(card.bytes(needle.field), needle.lowered))
            return false;
    }
    return true;
}

CardLines SearchArchive(const QString& programFolder, const CardMatcher& matcher)
{
    CardLines lines;
    CollectCardLines(programFolder, lines, [&](const TSchedaArticolo& card) { return matcher.matches(card); });
    SortCardLines(lines);
    return lines;
}
