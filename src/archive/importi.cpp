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

ValoreCalcolato CalcolaValore(const QString& costo, const QString& giacenza, const QString& valore)
{
    ValoreCalcolato r{costo, giacenza, valore};
    if (TrimBlanks(r.costo).isEmpty())
        r.costo = QStringLiteral("0,00");
    if (TrimBlanks(r.giacenza).isEmpty())
        r.giacenza = QStringLiteral("0");
    if (TrimBlanks(r.valore).isEmpty())
        r.valore = QStringLiteral("0,00");

    const auto cost = TextToNumber(r.costo);
    const auto stock = TextToNumber(r.giacenza);
    std::optional<QString> value;
    // A product beyond the range of a double has no text that reads back: it fails as a
    // conversion does.
    if (cost && stock && std::isfinite(*cost * *stock))
        value = roundedAmount(NumberToText(*cost * *stock));
    if (!value)
        return {QStringLiteral("0,00"), QStringLiteral("0"), QStringLiteral("0,00")};
    r.valore = *value;
    return r;
}

std::optional<bool> InSottoscorta(const QString& giacenza, const QString& avviso)
{
    const auto stock = TextToNumber(giacenza);
    const auto warning = TextToNumber(avviso);
    if (!stock || !warning)
        return std::nullopt;
    return *stock <= *warning;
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
