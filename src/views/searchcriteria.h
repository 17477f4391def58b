#pragma once
#include "archive/schedaarticolo.h"
#include "views/cardlines.h"

#include <QString>
#include <array>
#include <string>

// The nine criteria of the search window, in the order they are counted and tested.
inline constexpr int NumeroCriteri = 9;
inline constexpr std::array<Campo, NumeroCriteri> CampiRicerca{Campo::Codice,      Campo::Tipologia,    Campo::Marca,
                                                               Campo::Fornitore,   Campo::CodFisc,      Campo::Iva,
                                                               Campo::Descrizione, Campo::Collocazione, Campo::Note};

using SearchCriteria = std::array<QString, NumeroCriteri>;

// Tests cards against the criteria as typed (not trimmed): every criterion that is not made
// only of blanks must occur in its field as one contiguous text, with ASCII letters compared
// without case and every other character as it is. A criterion of blanks alone is ignored.
class CardMatcher
{
public:
    explicit CardMatcher(const SearchCriteria& criteria);

    // Number of criteria that take part in the search.
    int filled() const { return m_filled; }
    bool matches(const TSchedaArticolo& card) const;

private:
    struct Needle
    {
        Campo field;
        std::string upper; // UTF-8, ASCII letters in upper case
    };
    std::array<Needle, NumeroCriteri> m_needles;
    int m_filled = 0;
};

// The sorted lines of the cards that match. Throws ArchivioError when the archive cannot be
// opened or read: the search then shows its own message instead of a partial list.
CardLines SearchArchive(const QString& programFolder, const CardMatcher& matcher);
