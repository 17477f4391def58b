/*
 * Sorts cards by whether their stock has reached the warning level. The single-card test and the
 * list share one three-way judgement, so they cannot disagree about a card.
 */
#include "views/belowminimum.h"
#include "archive/importi.h"
#include "platform/counttext.h"

namespace {

std::optional<bool> judgeCard(const TSchedaArticolo& card)
{
    return JudgeBelowMinimum(card.text(Campo::Giacenza), card.text(Campo::Avviso));
}

} // namespace

bool IsBelowMinimum(const TSchedaArticolo& card)
{
    return judgeCard(card).value_or(false);
}

BelowMinimumList BuildBelowMinimumList(const QString& programFolder)
{
    BelowMinimumList list;
    ReadSortedCardLines(programFolder, list.lines, [&](const TSchedaArticolo& card) {
        const std::optional<bool> below = judgeCard(card);
        // An unjudged card is counted here and then refused by the false below, so it appears in
        // the count but in no line.
        list.unjudged += below ? 0 : 1;
        return below.value_or(false);
    });
    return list;
}

QString UnjudgedCardsText(int count)
{
    // Both texts go into one arg call, so neither is searched for placeholders.
    return QStringLiteral("Attenzione: per %1 la giacenza o il livello di avviso non è un numero valido e %2 "
                          "nell'elenco.")
        .arg(CardCountText(count),
             count == 1 ? QStringLiteral("la scheda non è compresa") : QStringLiteral("le schede non sono comprese"));
}
