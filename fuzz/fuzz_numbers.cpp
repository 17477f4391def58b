// Any text as a number or an amount, and any double through the rounding and the amount rules:
// nothing crashes, and every amount the program writes reads back as a number.
#include "archive/importi.h"
#include "platform/numbers.h"
#include "views/inventory.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void requireNumber(const QString& text)
{
    if (!TextToNumber(text))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto number = TextToNumber(text)) {
        if (!std::isfinite(*number))
            std::abort();
        requireNumber(NumberToText(*number));
    }
    requireNumber(NormalizzaImporto(text));

    // Cost and stock from the two halves of the text, as the register's boxes hold them.
    const qsizetype half = text.size() / 2;
    const ValueComputation v = ComputeValue(text.left(half), text.mid(half), QString());
    requireNumber(v.value);

    if (size >= 9) {
        double x;
        std::memcpy(&x, data, sizeof x);
        const int decimals = static_cast<std::int8_t>(data[8]) % 16;
        const double rounded = Arrotonda(x, decimals);
        if (std::isfinite(x) && !std::isfinite(rounded))
            std::abort();
        if (std::isfinite(x)) {
            requireNumber(NumberToText(x));
            requireNumber(FormatInventoryTotal(x));
        }
    }
    return 0;
}
