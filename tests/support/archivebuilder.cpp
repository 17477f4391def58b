#include "support/archivebuilder.h"
#include "archive/archivio.h"

#include <QFile>
#include <stdexcept>

TSchedaArticolo ArchiveBuilder::card(Fields fields)
{
    TSchedaArticolo c;
    for (const auto& [field, text] : fields)
        c.impostaTesto(field, text);
    return c;
}

TSchedaArticolo ArchiveBuilder::sampleCard(int n)
{
    static const char* const types[] = {"Trapano", "Avvitatore", "Smerigliatrice", "Seghetto", "Levigatrice"};
    static const char* const brands[] = {"Bosch PSB 500", "Makita DF333", "Einhell TE-AG", "Black+Decker KS",
                                         "Metabo SXE"};
    const int k = n % 5;
    const int stock = (n * 7) % 40;
    const double cost = 10.0 + (n % 17) * 2.5;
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
    QFile file(PercorsoArchivio(folder));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the fixture archive");
    for (const auto& c : m_cards)
        file.write(reinterpret_cast<const char*>(c.dati().data()), TSchedaArticolo::Dimensione);
    file.write(m_tail);
}
