/*
 * Merges a writer's edit with the stored card by comparing each field's bytes as read, as wanted
 * and as stored. Ordinary fields come first, then the stock, and the value last because it is
 * computed from the merged cost and stock. Conflicts are collected and returned with the writer's
 * text in the card, while a number that does not fit its field throws. Nothing is written here;
 * the result is only a proposal for the caller.
 */
#include "ledger/cardmerge.h"
#include "archive/importi.h"
#include "ledger/ledgerstate.h"
#include "platform/numbers.h"

#include <numeric>
#include <stdexcept>

namespace {

const QString kRefusedCaption = QStringLiteral("Dati non validi");

int Capacity(Campo field)
{
    return InfoCampo(field).capacita;
}

[[noreturn]] void RefuseStock(std::int64_t stock)
{
    throw CardSaveRefused(kRefusedCaption,
                          QStringLiteral("Attenzione: la giacenza %1 non sta nel campo della scheda (al massimo %2 "
                                         "caratteri).\n\nNulla è stato salvato.")
                              .arg(stock)
                              .arg(Capacity(Campo::Giacenza)));
}

// Three-way choice of one field's bytes.
enum class Side
{
    Stored, // the writer left it as read: whatever is stored stays
    Mine,   // only the writer changed it
    Same,   // both changed it alike
    Both    // both changed it, differently
};

// The order of the tests matters: a field nobody changed must come out as Stored, not Mine. With
// base "10" and mine "12", a stored "10" gives Mine, "12" gives Same and "15" gives Both.
Side Choose(std::string_view base, std::string_view mine, std::string_view stored)
{
    if (mine == base)
        return Side::Stored;
    if (stored == base)
        return Side::Mine;
    return stored == mine ? Side::Same : Side::Both;
}

// The value of the card from its cost and stock; none when they are no numbers.
std::optional<QString> ComputedValue(const TSchedaArticolo& card)
{
    const QString cost = card.text(Campo::Costo);
    const QString stock = card.text(Campo::Giacenza);
    // An empty cost or stock passes the test as 0, so only text that is no number prevents the
    // computation.
    if (!TextToNumber(cost.isEmpty() ? QStringLiteral("0") : cost) ||
        !TextToNumber(stock.isEmpty() ? QStringLiteral("0") : stock))
        return std::nullopt;
    return ComputeValue(cost, stock, card.text(Campo::Valore)).value;
}

} // namespace

CardMerge MergeCard(const CardEdit& edit, const std::optional<TSchedaArticolo>& stored)
{
    CardMerge merge;
    merge.card = edit.card;
    merge.steps = edit.steps;
    // An explicit stock takes precedence over the text in the card, which is parsed only when
    // there is none.
    const std::optional<std::int64_t> wanted = edit.stock ? edit.stock : CardStock(edit.card);
    if (!wanted)
        throw std::invalid_argument("la giacenza non è un numero intero");
    // For a new card the writer's own card stands in for both base and stored, so it counts as
    // unchanged and the field loop is skipped.
    const TSchedaArticolo& base = stored ? edit.base : edit.card;
    const TSchedaArticolo& now = stored ? *stored : edit.card;
    const bool unchanged = !stored || now.data() == base.data();

    if (!unchanged) {
        // Starting from the stored card keeps the other copy's changes by default; the loop only
        // has to lay the writer's fields over them.
        merge.card = now;
        for (int i = 0; i < NumeroCampi; ++i) {
            const auto field = static_cast<Campo>(i);
            if (field == Campo::Giacenza || field == Campo::Valore)
                continue;
            const Side side = Choose(base.bytes(field), edit.card.bytes(field), now.bytes(field));
            // Set only when the writer left the field alone and the stored bytes moved on, so an
            // unchanged field does not count.
            merge.others = merge.others || (side == Side::Stored && now.bytes(field) != base.bytes(field));
            if (side == Side::Mine || side == Side::Both)
                merge.card.setBytes(field, edit.card.bytes(field));
            if (side == Side::Both)
                merge.conflicts.push_back({field, now.text(field), edit.card.text(field), {}, {}});
        }
    }

    // The stock: the writer's steps, when they are what changed it, count from the stored stock.
    const std::int64_t baseStock = stored ? StoredStock(base) : 0;
    // The 64-bit start value makes the whole sum 64-bit.
    const std::int64_t sum = std::accumulate(edit.steps.begin(), edit.steps.end(), std::int64_t{0},
                                             [](std::int64_t total, const StockStep& s) { return total + s.quantity; });
    // When neither branch below applies, this remains the wanted stock, and the check after them
    // refuses a card whose own text does not give that number.
    std::int64_t stock = *wanted;
    bool stockConflict = false;
    bool stockKept = false; // as stored, whatever it holds
    // The steps count only if they lead exactly from the stock read to the one wanted. Read 10,
    // steps +3 and -1, wanted 12: the sum 2 fits, so a stored stock that is now 7 becomes 9. Had
    // 20 been wanted, the steps would not explain it and the field comparison would decide.
    if (!edit.steps.empty() && stored && *wanted == baseStock + sum) {
        stock = StoredStock(now) + sum;
        merge.card.setText(Campo::Giacenza, QString::number(stock));
        merge.others = merge.others || now.bytes(Campo::Giacenza) != base.bytes(Campo::Giacenza);
    } else if (!unchanged) {
        merge.steps = edit.steps;
        const Side side =
            Choose(base.bytes(Campo::Giacenza), edit.card.bytes(Campo::Giacenza), now.bytes(Campo::Giacenza));
        // Untouched bytes are not enough: an explicit stock that differs from the one read is a
        // change by the writer even if the card's text stayed the same.
        const bool kept = side == Side::Stored && (!edit.stock || *edit.stock == baseStock);
        if (kept) {
            stockKept = true;
            merge.card.setBytes(Campo::Giacenza, now.bytes(Campo::Giacenza));
            merge.others = merge.others || now.bytes(Campo::Giacenza) != base.bytes(Campo::Giacenza);
            // The writer did not change the stock, so no step may be recorded for it.
            merge.steps.clear();
        } else if (CardStock(now) == wanted) {
            // The stored stock already is the wanted number, so its bytes stay and there is no
            // conflict even if the two texts differ.
            merge.card.setBytes(Campo::Giacenza, now.bytes(Campo::Giacenza));
        } else if (now.bytes(Campo::Giacenza) == base.bytes(Campo::Giacenza)) {
            merge.card.setBytes(Campo::Giacenza, edit.card.bytes(Campo::Giacenza));
        } else {
            // Turns off the fit check below, since the user has yet to decide between the two
            // stocks.
            stockConflict = true;
            merge.card.setBytes(Campo::Giacenza, edit.card.bytes(Campo::Giacenza));
            merge.conflicts.push_back({Campo::Giacenza,
                                       now.text(Campo::Giacenza),
                                       edit.stock ? QString::number(*edit.stock) : edit.card.text(Campo::Giacenza),
                                       {},
                                       {}});
        }
    }
    // A stock the card cannot hold whole is refused, never cut.
    if (!stockConflict && !stockKept && CardStock(merge.card) != stock)
        RefuseStock(stock);

    if (const std::optional<QString> value = ComputedValue(merge.card)) {
        // Measured in UTF-8 bytes, and before the field is set, so a value that is too long is
        // refused instead of shortened.
        if (value->toUtf8().size() > Capacity(Campo::Valore))
            throw CardSaveRefused(
                kRefusedCaption, QStringLiteral("Attenzione: il valore %1 (costo per giacenza) non sta nel campo della "
                                                "scheda (al massimo %2 caratteri).\n\nNulla è stato salvato.")
                                     .arg(*value)
                                     .arg(Capacity(Campo::Valore)));
        merge.card.setText(Campo::Valore, *value);
    } else if (!unchanged) {
        // Cost or stock is no number here, so the old value text is merged like any other field.
        // With an unchanged or new card the writer's text is already in place.
        const Side side = Choose(base.bytes(Campo::Valore), edit.card.bytes(Campo::Valore), now.bytes(Campo::Valore));
        merge.card.setBytes(Campo::Valore,
                            (side == Side::Mine || side == Side::Both ? edit.card : now).bytes(Campo::Valore));
        if (side == Side::Both)
            merge.conflicts.push_back({Campo::Valore, now.text(Campo::Valore), edit.card.text(Campo::Valore), {}, {}});
    }
    return merge;
}
