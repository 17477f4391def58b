/*
 * Decides which reasons fit a signed stock change and reads a stock text as a whole number. One
 * fixed list of reasons serves both as the membership test and as the choices named in the
 * refusal; a direction per reason then settles which sign is accepted.
 */
#include "archive/stockchange.h"
#include "platform/numbers.h"
#include "platform/textrules.h"

#include <cmath>

const QStringList& StockReasons()
{
    static const QStringList reasons{ReasonInitialStock, ReasonSupplierLoad,        ReasonSale,
                                     ReasonReturn,       ReasonInventoryAdjustment, ReasonOther};
    return reasons;
}

bool IsStockReason(const QString& reason)
{
    return StockReasons().contains(reason);
}

namespace {

enum class Direction
{
    Up,
    Down,
    Either
};

Direction DirectionOf(const QString& reason)
{
    if (reason == ReasonSale)
        return Direction::Down;
    if (reason == ReasonInventoryAdjustment || reason == ReasonOther)
        return Direction::Either;
    return Direction::Up; // the initial stock, a load, a customer's return
}

} // namespace

QString ReasonRefusal(const QString& reason, std::int64_t quantity)
{
    // Unknown reasons must stop here, because DirectionOf answers Up for whatever it does not
    // recognise.
    if (!IsStockReason(reason))
        return QStringLiteral("la causale \"%1\" non esiste: le causali sono %2")
            .arg(reason, StockReasons().join(QStringLiteral(", ")));
    const Direction direction = DirectionOf(reason);
    if (direction == Direction::Up && quantity < 0)
        return QStringLiteral("la causale \"%1\" vale soltanto per un aumento della giacenza, non per %2")
            .arg(reason)
            .arg(quantity);
    // A quantity of 0 passes both sign tests. The plus stands in the text because arg prints 3 as
    // "3", while a negative number brings its own minus.
    if (direction == Direction::Down && quantity > 0)
        return QStringLiteral("la causale \"%1\" vale soltanto per una diminuzione della giacenza, non per +%2")
            .arg(reason)
            .arg(quantity);
    return {};
}

QString SecondInitialStockText(int position)
{
    const QString card = position > 0 ? QStringLiteral("la scheda %1").arg(position) : QStringLiteral("la scheda");
    return QStringLiteral("%1 ha già una \"%2\": una differenza si registra come \"%3\"")
        .arg(card, ReasonInitialStock, ReasonInventoryAdjustment);
}

std::optional<std::int64_t> WholeStock(const QString& text)
{
    if (TrimBlanks(text).isEmpty())
        return 0;
    const auto number = TextToNumber(text);
    // Whole numbers up to 9e15 are exact in a double (the limit is 2^53, about 9.007e15), so the
    // cast below loses nothing; 12.5 fails the trunc test and gives no value.
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number || std::abs(*number) > 9e15)
        return std::nullopt;
    return static_cast<std::int64_t>(*number);
}
