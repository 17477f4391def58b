#include "views/inventory.h"
#include "platform/numbers.h"
#include "platform/textrules.h"

#include <cmath>

InventorySummary BuildInventory(const QString& programFolder)
{
    InventorySummary summary;
    ReadSortedCardLines(programFolder, summary.lines, [&](const TSchedaArticolo& card) {
        // A value that would carry the total beyond the range of a double is left out and
        // counted like an unreadable one, so the total stays a number.
        const auto value = TextToNumber(card.testo(Campo::Valore));
        if (value && std::isfinite(summary.total + *value))
            summary.total += *value;
        else
            ++summary.unreadableValues;
        return !TrimUnicode(card.testo(Campo::Codice)).isEmpty();
    });
    return summary;
}

QString FormatInventoryTotal(double total)
{
    // The running total is shown as text first and the final figure is read back from it.
    const QString shown = NumberToText(total);
    const auto value = TextToNumber(shown);
    if (!value)
        return QStringLiteral("0,00");
    return WithTwoDecimals(NumberToText(Arrotonda(*value, 4)));
}

QString IncompleteInventoryText(int count)
{
    return QStringLiteral("Attenzione: per %1 il valore non è un numero valido e non è compreso nel totale.")
        .arg(CardCountText(count));
}
