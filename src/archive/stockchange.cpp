#include "archive/stockchange.h"
#include "archive/archivio.h"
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

CardSaver ArchiveCardSaver(const QString& programFolder)
{
    return [programFolder](const TSchedaArticolo& card, int position, const std::vector<StockStep>&) {
        Archivio archive = ApriArchivio(programFolder);
        if (position > 0)
            ScriviScheda(archive, position, card);
        else
            position = AccodaScheda(archive, card);
        ChiudiArchivio(archive);
        return position;
    };
}
