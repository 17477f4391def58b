#include "archive/importi.h"
#include "platform/numbers.h"
#include "platform/textrules.h"

#include <cmath>

namespace {

// Rounds an amount text to two decimals; nullopt when it does not read as a number.
std::optional<QString> roundedAmount(const QString& text)
{
    const auto number = TextToNumber(text);
    if (!number)
        return std::nullopt;
    return WithTwoDecimals(NumberToText(Arrotonda(*number, 2)));
}

} // namespace

QString NormalizzaImporto(const QString& text)
{
    if (TrimBlanks(text).isEmpty())
        return QStringLiteral("0,00");
    return roundedAmount(text).value_or(QStringLiteral("0,00"));
}

ValueComputation ComputeValue(const QString& cost, const QString& stock, const QString& value)
{
    ValueComputation r{cost, stock, value};
    if (TrimBlanks(r.cost).isEmpty())
        r.cost = QStringLiteral("0,00");
    if (TrimBlanks(r.stock).isEmpty())
        r.stock = QStringLiteral("0");
    if (TrimBlanks(r.value).isEmpty())
        r.value = QStringLiteral("0,00");

    const auto costNumber = TextToNumber(r.cost);
    const auto stockNumber = TextToNumber(r.stock);
    std::optional<QString> product;
    // A product beyond the range of a double has no text that reads back: it fails as a
    // conversion does.
    if (costNumber && stockNumber && std::isfinite(*costNumber * *stockNumber))
        product = roundedAmount(NumberToText(*costNumber * *stockNumber));
    if (!product)
        return {QStringLiteral("0,00"), QStringLiteral("0"), QStringLiteral("0,00")};
    r.value = *product;
    return r;
}

std::optional<bool> JudgeBelowMinimum(const QString& stock, const QString& warningLevel)
{
    const auto stockNumber = TextToNumber(stock);
    const auto warningNumber = TextToNumber(warningLevel);
    if (!stockNumber || !warningNumber)
        return std::nullopt;
    return *stockNumber <= *warningNumber;
}

StockComputation ComputeStock(StockOperation change, const QString& stock, const QString& quantity,
                              const QString& total)
{
    const auto zeroIfEmpty = [](const QString& text) {
        return TrimBlanks(text).isEmpty() ? QStringLiteral("0") : text;
    };
    StockComputation r{zeroIfEmpty(stock), zeroIfEmpty(quantity), zeroIfEmpty(total)};
    const auto before = TextToNumber(r.stock);
    const auto moved = TextToNumber(r.quantity);
    std::optional<double> after;
    if (before && moved)
        after = change == StockOperation::Increase ? *before + *moved : *before - *moved;
    // A total beyond the range of a double has no text that reads back: it fails as a conversion does.
    if (!after || !std::isfinite(*after))
        return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    r.total = NumberToText(*after);
    return r;
}
