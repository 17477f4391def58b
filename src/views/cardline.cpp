#include "views/cardline.h"
#include "platform/textrules.h"

namespace {

// Appends text cut or padded with spaces to exactly width characters (code points).
void appendFitted(QString& out, const QString& text, int width)
{
    int chars = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && chars < width) {
        // A surrogate pair is one character.
        i += (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++chars;
    }
    out.append(QStringView(text).left(i));
    for (; chars < width; ++chars)
        out.append(u' ');
}

QString field(const TSchedaArticolo& card, Campo c)
{
    return TrimUnicode(card.testo(c));
}

}

QString FormatCardLine(const TSchedaArticolo& card)
{
    QString line;
    line.reserve(176);
    appendFitted(line, field(card, Campo::Codice), 28);
    line.append(u"  Tipo: ");
    appendFitted(line, field(card, Campo::Tipologia), 28);
    line.append(u"  Marca: ");
    appendFitted(line, field(card, Campo::Marca), 28);
    line.append(u"  Giacenza: ");
    appendFitted(line, field(card, Campo::Giacenza), 10);
    line.append(u"  Costo: ");
    appendFitted(line, field(card, Campo::Costo), 12);
    line.append(u"  Valore: ");
    line.append(field(card, Campo::Valore));
    return line;
}
