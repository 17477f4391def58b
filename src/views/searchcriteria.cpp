/*
 * Turns the typed criteria into upper-cased UTF-8 needles, tests cards against them and returns
 * the matching lines sorted.
 */
#include "views/searchcriteria.h"
#include "platform/textrules.h"

CardMatcher::CardMatcher(const SearchCriteria& criteria)
{
    for (int i = 0; i < NumeroCriteri; ++i) {
        Needle& needle = m_needles[static_cast<std::size_t>(i)];
        const QString& text = criteria[static_cast<std::size_t>(i)];
        needle.field = CampiRicerca[static_cast<std::size_t>(i)];
        // The skipped needle keeps an empty upper, which matches() reads as no condition; with no
        // needle filled, every card matches.
        if (TrimBlanks(text).isEmpty())
            continue;
        const QByteArray utf8 = text.toUtf8();
        // Blanks at the ends stay: " ab" becomes " AB" and needs its leading blank in the field.
        needle.upper = AsciiUpper(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        ++m_filled;
    }
}

bool CardMatcher::matches(const TSchedaArticolo& card) const
{
    for (const Needle& needle : m_needles) {
        if (!needle.upper.empty() && !ContainsAsciiFolded(card.bytes(needle.field), needle.upper))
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
