/*
 * Builds a card's summary line from labelled fields, each trimmed and then cut or padded so that
 * the columns line up from card to card. The head and the figures are appended to one string in
 * turn, which lets a caller join halves taken from two cards.
 */
#include "views/cardline.h"
#include "platform/textrules.h"

#include <algorithm>

void AppendFitted(QString& out, QStringView text, int width)
{
    int chars = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // i counts UTF-16 units and chars counts characters: a surrogate pair moves them by 2 and 1,
    // so the cut never splits it. With width 3, "ab" leaves chars at 2 and gets one space.
    while (i < n && chars < width) {
        // A surrogate pair is one character.
        i += (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++chars;
    }
    out.append(text.left(i));
    for (; chars < width; ++chars)
        out.append(u' ');
}

namespace {

bool isAsciiBlankOrControl(unsigned char c)
{
    return c <= 0x20 || c == 0x7F;
}

// Appends the field trimmed (Unicode-aware), cut or padded to width characters; width < 0
// appends it whole. Fields of plain ASCII, the usual case, skip the conversions.
void appendField(QString& out, const TSchedaArticolo& card, Campo c, int width)
{
    std::string_view bytes = card.bytes(c);
    while (!bytes.empty() && isAsciiBlankOrControl(static_cast<unsigned char>(bytes.front())))
        bytes.remove_prefix(1);
    while (!bytes.empty() && isAsciiBlankOrControl(static_cast<unsigned char>(bytes.back())))
        bytes.remove_suffix(1);
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    // Blanks beyond ASCII can only be recognised in decoded text, so the field is read afresh and
    // trimmed there.
    if (!ascii) {
        const QString text = TrimUnicode(card.text(c));
        if (width < 0)
            out.append(text);
        else
            AppendFitted(out, text, width);
        return;
    }
    const auto length = static_cast<qsizetype>(bytes.size());
    if (width < 0) {
        out.append(QLatin1StringView(bytes.data(), length));
        return;
    }
    // One byte is one character here, so byte counts serve as widths. A 30-byte code is cut to 28,
    // and the padding loop, starting at 30, adds nothing.
    out.append(QLatin1StringView(bytes.data(), std::min<qsizetype>(length, width)));
    for (qsizetype i = length; i < width; ++i)
        out.append(u' ');
}

} // namespace

QString FormatCardLineHead(const TSchedaArticolo& card)
{
    QString line;
    // Without surrogate pairs the head takes 101 units and the figures 53 before the value, so 22
    // remain for the value before the string must grow.
    line.reserve(176);
    appendField(line, card, Campo::Codice, 28);
    line.append(u"  Tipo: ");
    appendField(line, card, Campo::Tipologia, 28);
    line.append(u"  Marca: ");
    appendField(line, card, Campo::Marca, 28);
    return line;
}

void AppendCardLineFigures(QString& line, const TSchedaArticolo& card)
{
    line.append(u"  Giacenza: ");
    appendField(line, card, Campo::Giacenza, 10);
    line.append(u"  Costo: ");
    appendField(line, card, Campo::Costo, 12);
    line.append(u"  Valore: ");
    // Nothing follows the value, so it needs no padding and is never cut.
    appendField(line, card, Campo::Valore, -1);
}

QString FormatCardLine(const TSchedaArticolo& card)
{
    QString line = FormatCardLineHead(card);
    AppendCardLineFigures(line, card);
    return line;
}
