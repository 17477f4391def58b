#include "views/cardline.h"
#include "platform/textrules.h"

namespace {

QString field(const TSchedaArticolo& card, Campo c)
{
    return TrimUnicode(card.testo(c));
}

}

void AppendFitted(QString& out, QStringView text, int width)
{
    int chars = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && chars < width) {
        // A surrogate pair is one character.
        i += (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++chars;
    }
    out.append(text.left(i));
    for (; chars < width; ++chars)
        out.append(u' ');
}

QString FormatCardLine(const TSchedaArticolo& card)
{
    QString line;
    line.reserve(176);
    AppendFitted(line, field(card, Campo::Codice), 28);
    line.append(u"  Tipo: ");
    AppendFitted(line, field(card, Campo::Tipologia), 28);
    line.append(u"  Marca: ");
    AppendFitted(line, field(card, Campo::Marca), 28);
    line.append(u"  Giacenza: ");
    AppendFitted(line, field(card, Campo::Giacenza), 10);
    line.append(u"  Costo: ");
    AppendFitted(line, field(card, Campo::Costo), 12);
    line.append(u"  Valore: ");
    line.append(field(card, Campo::Valore));
    return line;
}
