/*
 * Builds the CSV of a stock count in memory, one row per review line under a fixed heading.
 */
#include "transfer/stocktakecsv.h"
#include "ledger/movement.h"
#include "ledger/stocktake.h"
#include "platform/csvtext.h"

QByteArray StocktakeCsv(const StocktakeReview& review)
{
    QString csv = QStringLiteral("Posizione;Codice articolo;Descrizione;U.M.;Collocazione;Giacenza attesa;Contati;"
                                 "Differenza;Costo unitario;Valore differenza\r\n");
    for (const StocktakeLine& l : review.lines) {
        // The ten cells follow the order of the headings above. Only card texts go through
        // CsvTextCell; figures are passed directly, so a difference of -3 stays a number.
        csv += CsvRow({QString::number(l.position), CsvTextCell(l.code), CsvTextCell(l.description),
                       CsvTextCell(l.unit), CsvTextCell(l.location), QString::number(l.expected),
                       l.counted ? QString::number(*l.counted) : QString(), QString::number(l.difference),
                       FormatAmount(l.unitCost), FormatAmount(l.differenceValue)});
    }
    return CsvFileBytes(csv);
}
