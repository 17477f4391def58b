/*
 * Lists the cards worth importing into a label by giving HasDescription to ReadSortedCardLines as
 * its filter.
 */
#include "labels/labelimport.h"
#include "platform/textrules.h"

bool HasDescription(const TSchedaArticolo& card)
{
    return !TrimBlanks(card.bytes(Campo::Descrizione)).empty();
}

CardLines BuildImportList(const QString& programFolder)
{
    CardLines lines;
    ReadSortedCardLines(programFolder, lines, HasDescription);
    return lines;
}
