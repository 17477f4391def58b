/*
 * Reads one card: positions below 1 and an ArchivioError give false, while an empty target still
 * gives true.
 */
#include "views/loadcard.h"
#include "archive/archivio.h"

bool LoadCardIntoRegister(const QString& programFolder, int position, const CardTarget& target)
{
    if (position < 1)
        return false;
    TSchedaArticolo card;
    try {
        card = ReadOneCard(programFolder, position);
    } catch (const ArchivioError&) {
        return false;
    }
    if (target)
        target(card, position);
    return true;
}
