#include "views/inventory.h"
#include "archive/archivio.h"
#include "ledger/committedarchive.h"
#include "ledger/datastore.h"
#include "ledger/ledger.h"
#include "platform/counttext.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/textrules.h"
#include "views/cardline.h"

#include <cmath>
#include <future>
#include <iterator>
#include <optional>

namespace {

// Cards read between two steps of the progress.
constexpr int kProgressEvery = 1024;

} // namespace

namespace {

// Adds every card's value to the total and lists the cards with a code.
InventorySummary
inventoryOf(const std::function<void(CardLines&, const std::function<bool(const TSchedaArticolo&)>&)>& readSortedLines)
{
    InventorySummary summary;
    readSortedLines(summary.lines, [&](const TSchedaArticolo& card) {
        // A value that would carry the total beyond the range of a double is left out and
        // counted like an unreadable one, so the total stays a number.
        const auto value = TextToNumber(card.text(Campo::Valore));
        if (value && std::isfinite(summary.total + *value))
            summary.total += *value;
        else
            ++summary.unreadableValues;
        return !TrimUnicode(card.text(Campo::Codice)).isEmpty();
    });
    return summary;
}

// The end of an inventory line at a date: the card's stock, unit cost and value then.
void appendFiguresAtDate(QString& head, const CardAtDate& at)
{
    TSchedaArticolo figures; // the figures as a card holds them
    figures.setText(Campo::Giacenza, QString::number(at.stock));
    figures.setText(Campo::Costo, FormatAmount(at.unitCost));
    figures.setText(Campo::Valore, FormatAmount(at.value));
    AppendCardLineFigures(head, figures);
}

} // namespace

InventorySummary BuildInventory(const QString& programFolder)
{
    return inventoryOf(
        [&](CardLines& lines, const auto& accept) { ReadSortedCardLines(programFolder, lines, accept); });
}

InventorySummary BuildInventory(DataStore& store)
{
    return inventoryOf([&](CardLines& lines, const auto& accept) { ReadSortedCardLines(store, lines, accept); });
}

InventorySummary BuildInventoryAtDate(DataStore& store, const QDate& date)
{
    InventorySummary summary;
    store.inventoryAt(date, [&](int position, const TSchedaArticolo& card, const CardAtDate& at) {
        summary.total += at.value;
        if (TrimUnicode(card.text(Campo::Codice)).isEmpty())
            return;
        QString line = FormatCardLineHead(card);
        appendFiguresAtDate(line, at);
        summary.lines.push_back({std::move(line), position});
    });
    SortCardLines(summary.lines);
    return summary;
}

InventorySummary BuildInventoryAtDate(const QString& programFolder, const QDate& date, const WorkProgress& progress)
{
    const Ledger ledger = Ledger::openForReading(programFolder);
    CommittedArchive archive(programFolder);
    const int count = archive.count();
    // The movements are summed on a thread of their own while the cards are read and the first
    // half of each line is written: together they are most of the time of the inventory.
    std::future<MovementsAtDate> moved =
        std::async(std::launch::async, [&ledger, &date, count] { return ledger.movementsAt(date, count); });

    struct Card
    {
        int position;
        std::int64_t stock;
        std::optional<double> cost;
        QString head; // empty: a card without a code, in the total but not listed
    };
    std::vector<Card> cards;
    cards.reserve(static_cast<std::size_t>(count));
    bool stopped = false;
    archive.readFrom(1, [&](int position, const TSchedaArticolo& card) {
        if (progress && position % kProgressEvery == 0 && !progress(position, count)) {
            stopped = true;
            return false;
        }
        const bool listed = !TrimUnicode(card.text(Campo::Codice)).isEmpty();
        cards.push_back({position, WholeStock(card.text(Campo::Giacenza)).value_or(0),
                         TextToNumber(card.text(Campo::Costo)), listed ? FormatCardLineHead(card) : QString()});
        return true;
    });

    const MovementsAtDate sums = moved.get();
    if (stopped) {
        InventorySummary summary;
        summary.stopped = true;
        return summary;
    }
    // The figures at the date end each line, half of the cards on a thread of their own; the
    // total is added up afterwards in the cards' order.
    std::vector<double> values(cards.size());
    const auto finish = [&sums, &cards, &values](std::size_t from, std::size_t to, CardLines& lines) {
        for (std::size_t i = from; i < to; ++i) {
            Card& card = cards[i];
            const CardAtDate at = sums.of(card.position, card.stock, card.cost);
            values[i] = at.value;
            if (card.head.isEmpty())
                continue;
            appendFiguresAtDate(card.head, at);
            lines.push_back({std::move(card.head), card.position});
        }
    };
    InventorySummary summary;
    CardLines secondLines;
    const std::size_t half = cards.size() / 2;
    std::future<void> second = std::async(std::launch::async, [&] { finish(half, cards.size(), secondLines); });
    summary.lines.reserve(cards.size());
    finish(0, half, summary.lines);
    second.get();
    std::move(secondLines.begin(), secondLines.end(), std::back_inserter(summary.lines));
    for (const double value : values)
        summary.total += value;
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
