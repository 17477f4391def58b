#include "views/belowminimum.h"
#include "archive/importi.h"
#include "platform/counttext.h"

std::optional<bool> JudgeBelowMinimum(const TSchedaArticolo& card)
{
    return InSottoscorta(card.testo(Campo::Giacenza), card.testo(Campo::Avviso));
}

bool IsBelowMinimum(const TSchedaArticolo& card)
{
    return JudgeBelowMinimum(card).value_or(false);
}

BelowMinimumList BuildBelowMinimumList(const QString& programFolder)
{
    BelowMinimumList list;
    ReadSortedCardLines(programFolder, list.lines, [&](const TSchedaArticolo& card) {
        const std::optional<bool> below = JudgeBelowMinimum(card);
        list.unjudged += below ? 0 : 1;
        return below.value_or(false);
    });
    return list;
}

QString UnjudgedCardsText(int count)
{
    return QStringLiteral("Attenzione: per %1 la giacenza o il livello di avviso non è un numero valido e %2 "
                          "nell'elenco.")
        .arg(CardCountText(count),
             count == 1 ? QStringLiteral("la scheda non è compresa") : QStringLiteral("le schede non sono comprese"));
}
