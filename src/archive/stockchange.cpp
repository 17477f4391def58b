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

std::optional<std::int64_t> WholeStock(const QString& text)
{
    if (TrimBlanks(text).isEmpty())
        return 0;
    const auto number = TextToNumber(text);
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number || std::abs(*number) > 9e15)
        return std::nullopt;
    return static_cast<std::int64_t>(*number);
}
