/*
 * Rounds an optional cost to two decimals and pads its text with zeros, so 7 becomes "7,00".
 */
#include "ledger/movement.h"
#include "platform/numbers.h"

QString FormatAmount(const std::optional<double>& cost)
{
    if (!cost)
        return {};
    QString text = NumberToText(Arrotonda(*cost, 2));
    if (!text.contains(u','))
        text += QStringLiteral(",00");
    else if (text.lastIndexOf(u',') == text.size() - 2)
        text += u'0';
    return text;
}
