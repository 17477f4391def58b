#include "platform/numbers.h"
#include "platform/textrules.h"

#include <charconv>
#include <cmath>
#include <string>

double Arrotonda(double x, int n)
{
    const double f = n > 0 ? std::pow(10.0, n) : 1.0; // exact for the small n used here
    // From 2^52 on every double is a whole number, and a product too large for a double has no
    // digits left to round: scaling such a value up would overflow to infinity.
    if (!std::isfinite(x) || std::fabs(x) >= 0x1p52 || !std::isfinite(x * f))
        return x;
    // The exact product is p + e. p + 1/2 = c + d exactly (two-sum), so the value to floor is
    // exactly c + d + e, where d + e is tiny next to c.
    const double p = x * f;
    const double e = std::fma(x, f, -p);
    const double c = p + 0.5;
    const double pv = c - 0.5;
    const double d = (p - pv) + (0.5 - (c - pv));
    double r = std::floor(c);
    // g = c - r lies in [0, 1) and is exact wherever it matters (next to 0 or 1). Move r by one
    // when the small rest d + e carries the exact value across a whole number.
    const double g = c - r;
    const double rest = d + e;
    if (g + rest < 0)
        r -= 1;
    else if ((g - 1) + rest >= 0)
        r += 1;
    return r / f;
}

QString NumberToText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    // Fifteen digits round the largest doubles up past the largest one ("1,79769313486232E308"),
    // a text that no longer reads as a number: those are written rounded down instead.
    constexpr double kLargestFifteenDigits = 1.79769313486231e308;
    if (std::fabs(value) > kLargestFifteenDigits)
        value = std::copysign(kLargestFifteenDigits, value);
    char buffer[64];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, res.ptr);

    // to_chars writes "1.5e+15"; the program writes "1,5E15" and "1E-5".
    std::string out;
    out.reserve(text.size());
    const auto ePos = text.find('e');
    const std::string mantissa = text.substr(0, ePos);
    for (char c : mantissa)
        out.push_back(c == '.' ? ',' : c);
    if (ePos != std::string::npos) {
        std::size_t i = ePos + 1;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        while (i + 1 < text.size() && text[i] == '0')
            ++i;
        out += 'E';
        if (negative)
            out += '-';
        out += text.substr(i);
    }
    return QString::fromLatin1(out);
}

std::optional<double> TextToNumber(const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    std::string s;
    s.reserve(trimmed.size());
    qsizetype i = 0;
    const qsizetype n = trimmed.size();
    auto at = [&](qsizetype k) { return k < n ? trimmed.at(k).unicode() : char16_t(0); };

    if (at(i) == u'+' || at(i) == u'-') {
        if (at(i) == u'-')
            s.push_back('-');
        ++i;
    }
    int digits = 0;
    bool comma = false;
    for (; i < n; ++i) {
        const char16_t c = at(i);
        if (c >= u'0' && c <= u'9') {
            s.push_back(static_cast<char>(c));
            ++digits;
        } else if (c == u',' && !comma) {
            comma = true;
            s.push_back('.');
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (at(i) == u'e' || at(i) == u'E') {
        s.push_back('e');
        ++i;
        if (at(i) == u'+' || at(i) == u'-')
            s.push_back(static_cast<char>(at(i++)));
        int expDigits = 0;
        while (at(i) >= u'0' && at(i) <= u'9') {
            s.push_back(static_cast<char>(at(i++)));
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;

    double value = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return std::nullopt;
    return value;
}

QString WithTwoDecimals(QString text)
{
    // After an exponent more digits would no longer read as a number.
    if (text.contains(u'E'))
        return text;
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        text += QStringLiteral(",00");
    else if (comma == text.size() - 2)
        text += u'0';
    return text;
}
