/*
 * Builds the cards and the archive file that the tests start from. Cards are gathered in memory in
 * the order they are added, and write() puts them one after another into the archive of a folder,
 * followed by the tail bytes; until then nothing touches the disk. Sample cards look like real
 * ones and are worked out from their number alone, so a test can rebuild the card it expects.
 * Stamped cards carry a serial and a version in each field, so that a card mixed from two writes
 * can be recognised.
 */
#include "support/archivebuilder.h"
#include "archive/archivio.h"

#include <QFile>
#include <stdexcept>

TSchedaArticolo ArchiveBuilder::card(Fields fields)
{
    TSchedaArticolo c;
    for (const auto& [field, text] : fields)
        c.setText(field, text);
    return c;
}

TSchedaArticolo ArchiveBuilder::sampleCard(int n)
{
    static const char* const types[] = {"Trapano", "Avvitatore", "Smerigliatrice", "Seghetto", "Levigatrice"};
    static const char* const brands[] = {"Bosch PSB 500", "Makita DF333", "Einhell TE-AG", "Black+Decker KS",
                                         "Metabo SXE"};
    // n must not be negative, as k picks from the arrays of five. For n = 3 the stock is 21, the
    // cost 17,50 and the value 367,50. Stocks repeat every 40 numbers: cards 1 and 41 both hold 7.
    const int k = n % 5;
    const int stock = (n * 7) % 40;
    const double cost = 10.0 + (n % 17) * 2.5;
    // QString::number writes a point whatever the locale, so it is replaced by the comma the cards
    // use.
    auto amount = [](double v) { return QString::number(v, 'f', 2).replace(u'.', u','); };
    return card({
        {Campo::Codice, QStringLiteral("ART-%1").arg(n, 5, 10, QLatin1Char('0'))},
        {Campo::Tipologia, QString::fromLatin1(types[k])},
        {Campo::Marca, QString::fromLatin1(brands[k])},
        {Campo::Collocazione, QStringLiteral("Scaffale %1, ripiano %2").arg(n % 12 + 1).arg(n % 4 + 1)},
        {Campo::Fornitore, QStringLiteral("Ferramenta Rossi S.r.l.")},
        {Campo::CodFisc, QStringLiteral("RSSMRA80A01H501U")},
        {Campo::Iva, QStringLiteral("01234567890")},
        {Campo::Tel, QStringLiteral("06 1234567")},
        {Campo::Cel, QStringLiteral("333 1234567")},
        {Campo::Email, QStringLiteral("ordini@example.com")},
        {Campo::Pec, QStringLiteral("rossi@pec.example.com")},
        {Campo::Giacenza, QString::number(stock)},
        {Campo::Avviso, QString::number(5)},
        {Campo::UM, QStringLiteral("pz")},
        {Campo::Costo, amount(cost)},
        {Campo::Valore, amount(cost * stock)},
        {Campo::Descrizione, QStringLiteral("%1 %2, articolo n. %3 — più leggero, impugnatura ergonomica")
                                 .arg(QString::fromLatin1(types[k]), QString::fromLatin1(brands[k]))
                                 .arg(n)},
        {Campo::Rigo01, QString::fromLatin1(types[k])},
        {Campo::Rigo02, QString::fromLatin1(brands[k])},
        {Campo::Rigo03, QStringLiteral("Cod. ART-%1").arg(n, 5, 10, QLatin1Char('0'))},
        {Campo::Rigo04, QStringLiteral("Scaffale %1").arg(n % 12 + 1)},
        {Campo::Rigo05, QStringLiteral("Garanzia 24 mesi")},
        {Campo::Rigo06, QStringLiteral("Velmora")},
        {Campo::Note, QStringLiteral("Nota della scheda %1").arg(n)},
    });
}

namespace {

QChar StampLetter(int serial, int version)
{
    // The next version gets the next letter and the next serial one seven further on: serial 3,
    // version 4 gives 25, a 'z', and version 5 wraps round to 'a'.
    return QLatin1Char(static_cast<char>('a' + (serial * 7 + version) % 26));
}

} // namespace

TSchedaArticolo ArchiveBuilder::stampedCard(int serial, int version)
{
    TSchedaArticolo c;
    c.setText(Campo::Codice, QStringLiteral("S%1V%2").arg(serial).arg(version));
    // Each field is filled to its full capacity, so a write cut short or mixed with another leaves
    // a visible trace.
    for (int f = 1; f < NumeroCampi; ++f) {
        const auto field = static_cast<Campo>(f);
        c.setText(field, QString(InfoCampo(field).capacita, StampLetter(serial, version)));
    }
    return c;
}

std::optional<std::pair<int, int>> ArchiveBuilder::stampOf(const TSchedaArticolo& card)
{
    const QString code = card.text(Campo::Codice);
    const qsizetype v = code.indexOf(u'V');
    bool serialOk = false;
    bool versionOk = false;
    // In "S12V3" the V is at 3, so the serial is "12" and the version "3". With no digit between S
    // and V, the flags stay false and the card has no stamp.
    const int serial = code.startsWith(u'S') && v > 1 ? code.mid(1, v - 1).toInt(&serialOk) : 0;
    const int version = v > 1 ? code.mid(v + 1).toInt(&versionOk) : 0;
    if (!serialOk || !versionOk)
        return std::nullopt;
    // The code alone is not enough: one field left from another version makes the whole card
    // unstamped.
    for (int f = 1; f < NumeroCampi; ++f) {
        const auto field = static_cast<Campo>(f);
        if (card.text(field) != QString(InfoCampo(field).capacita, StampLetter(serial, version)))
            return std::nullopt;
    }
    return std::make_pair(serial, version);
}

ArchiveBuilder& ArchiveBuilder::add(Fields fields)
{
    m_cards.push_back(card(fields));
    return *this;
}

ArchiveBuilder& ArchiveBuilder::add(const TSchedaArticolo& c)
{
    m_cards.push_back(c);
    return *this;
}

ArchiveBuilder& ArchiveBuilder::addSamples(int count)
{
    // Numbering goes on from the cards already there: after two cards the next is sample 3, so its
    // number matches its position.
    for (int i = 1; i <= count; ++i)
        m_cards.push_back(sampleCard(static_cast<int>(m_cards.size()) + 1));
    return *this;
}

ArchiveBuilder& ArchiveBuilder::tail(const QByteArray& bytes)
{
    m_tail = bytes;
    return *this;
}

void ArchiveBuilder::write(const QString& folder) const
{
    // Truncate drops an earlier archive in the folder, so no old cards remain behind a shorter
    // one.
    QFile file(PercorsoArchivio(folder));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the fixture archive");
    for (const auto& c : m_cards)
        file.write(reinterpret_cast<const char*>(c.data().data()), TSchedaArticolo::Size);
    file.write(m_tail);
}
