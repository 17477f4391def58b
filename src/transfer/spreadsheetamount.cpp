/*
 * Turns amounts between text and whole cents, so that cost times stock is computed without
 * floating point. Text that does not match the expected form gives an empty optional rather than a
 * guess, and the caller has to handle it. SpreadsheetAmount only strips the euro sign, outer
 * blanks and thousands separators; it does not check that the rest is a number.
 */
#include "transfer/spreadsheetamount.h"

#include <QStringList>
#include <iterator>

namespace {

// The amount text of a number of cents: "1234,50".
std::string CentsText(std::int64_t cents)
{
    const bool negative = cents < 0;
    // Negating after the conversion to unsigned also works for the lowest int64, whose magnitude
    // has no signed form.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    char digits[24];
    char* at = std::end(digits);
    *--at = static_cast<char>('0' + magnitude % 10);
    *--at = static_cast<char>('0' + magnitude / 10 % 10);
    *--at = ',';
    magnitude /= 100;
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--at = '-';
    return std::string(at, static_cast<std::size_t>(std::end(digits) - at));
}

} // namespace

bool IsWholeNumberText(std::string_view text)
{
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

std::optional<std::int64_t> CanonicalCents(std::string_view text)
{
    const std::size_t comma = text.find(',');
    // The comma must stand three places from the end, so "1234,5" fails; 13 digits before it keep
    // the total at 15, well inside int64.
    if (comma == std::string_view::npos || comma == 0 || comma > 13 || text.size() != comma + 3)
        return std::nullopt;
    if (text[0] == '0' && comma > 1)
        return std::nullopt;
    std::int64_t cents = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == comma)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        cents = cents * 10 + (text[i] - '0');
    }
    return cents;
}

std::optional<std::string> QuickValue(std::string_view cost, std::string_view stock)
{
    const auto cents = CanonicalCents(cost);
    if (!cents || *cents == 0 || !IsWholeNumberText(stock) || stock.size() > 11)
        return std::nullopt;
    std::int64_t quantity = 0;
    for (const char c : stock.substr(stock[0] == '-' ? 1 : 0))
        quantity = quantity * 10 + (c - '0');
    if (stock[0] == '-')
        quantity = -quantity;
    constexpr std::int64_t kLimit = 1'000'000'000'000'000; // 10^15 cents
    // Dividing the limit tests the product before it is computed, so it cannot overflow. A zero
    // stock skips the division and gives "0,00"; "12,50" by "-3" is 1250 * -3 = -3750, "-37,50".
    if (quantity != 0 && *cents > kLimit / (quantity < 0 ? -quantity : quantity))
        return std::nullopt;
    return CentsText(*cents * quantity);
}

std::optional<QString> SpreadsheetAmount(QString text)
{
    text.remove(QChar(0x20AC));
    text = text.trimmed();
    if (!text.contains(u'.'))
        return text;
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    // "1.234.567,00" splits into "1", "234" and "567" and joins to "1234567,00"; "1.23,00" fails
    // on its two-digit group.
    const QStringList groups = text.left(comma).split(u'.');
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3)
            return std::nullopt;
    }
    if (groups.first().isEmpty() || groups.first().size() > 4) // a sign and three digits at most
        return std::nullopt;
    return groups.join(QString()) + text.mid(comma);
}
