#include "views/inventory.h"
#include "platform/numbers.h"
#include "platform/textrules.h"

InventorySummary BuildInventory(const QString& programFolder)
{
    InventorySummary summary;
    ReadSortedCardLines(programFolder, summary.lines, [&](const TSchedaArticolo& card) {
        if (const auto value = TextToNumber(card.testo(Campo::Valore)))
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
    QString text = NumberToText(Arrotonda(*value, 4));
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        text += QStringLiteral(",00");
    else if (text.size() - comma == 2)
        text += u'0';
    return text;
}

QString IncompleteInventoryText(int count)
{
    return QStringLiteral("Attenzione: per %1 il valore non è un numero valido e non è compreso nel totale.")
        .arg(CardCountText(count));
}
