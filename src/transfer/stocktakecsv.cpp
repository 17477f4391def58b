#include "transfer/stocktakecsv.h"
#include "ledger/movement.h"
#include "ledger/stocktake.h"
#include "platform/csvtext.h"
#include "transfer/formulaguard.h"

namespace {

QString textCell(const QString& text)
{
    const QByteArray utf8 = text.left(1).toUtf8();
    const bool guard = LooksLikeFormula(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))) ||
                       text.startsWith(u'\'');
    return guard ? u'\'' + text : text;
}

} // namespace

QByteArray StocktakeCsv(const StocktakeReview& review)
{
    QString csv = QStringLiteral("Posizione;Codice articolo;Descrizione;U.M.;Collocazione;Giacenza attesa;Contati;"
                                 "Differenza;Costo unitario;Valore differenza\r\n");
    for (const StocktakeLine& l : review.lines) {
        csv += CsvRow({QString::number(l.position), textCell(l.code), textCell(l.description), textCell(l.unit),
                       textCell(l.location), QString::number(l.expected),
                       l.counted ? QString::number(*l.counted) : QString(), QString::number(l.difference),
                       FormatAmount(l.unitCost), FormatAmount(l.differenceValue)});
    }
    return CsvFileBytes(csv);
}
