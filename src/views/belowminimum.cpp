#include "views/belowminimum.h"
#include "platform/numbers.h"

bool IsBelowMinimum(const TSchedaArticolo& card)
{
    const auto stock = TextToNumber(card.testo(Campo::Giacenza));
    const auto warning = TextToNumber(card.testo(Campo::Avviso));
    return stock && warning && *stock <= *warning;
}

CardLines BuildBelowMinimumList(const QString& programFolder)
{
    CardLines lines;
    ReadSortedCardLines(programFolder, lines, IsBelowMinimum);
    return lines;
}
