#include "views/inventory.h"
#include "ledger/ledger.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/textrules.h"
#include "views/cardline.h"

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

InventorySummary BuildInventoryAtDate(const QString& programFolder, const QDate& date)
{
    InventorySummary summary;
    const Ledger ledger = Ledger::openForReading(programFolder);
    ledger.inventoryAt(date, [&](int position, const TSchedaArticolo& card, const CardAtDate& at) {
        summary.total += at.value;
        if (TrimUnicode(card.testo(Campo::Codice)).isEmpty())
            return;
        TSchedaArticolo then = card;
        then.impostaTesto(Campo::Giacenza, QString::number(at.stock));
        then.impostaTesto(Campo::Costo, FormatAmount(at.unitCost));
        then.impostaTesto(Campo::Valore, FormatAmount(at.value));
        summary.lines.push_back({FormatCardLine(then), position});
    });
    SortCardLines(summary.lines);
    return summary;
}

QString InventoryAtDateMethod(const QDate& date)
{
    return QStringLiteral("Inventario al %1: giacenza a fine giornata (giacenza attuale meno i movimenti "
                          "successivi), valore al costo medio ponderato dei carichi fino a quella data o, per gli "
                          "articoli senza carichi, al costo della scheda.")
        .arg(FormatDate(date));
}

QString InventoryAsStoredText()
{
    return QStringLiteral("Giacenze e valori delle schede come sono nell'archivio. Per l'inventario a una data "
                          "scegliere la data e premere \"Calcola alla data\".");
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
