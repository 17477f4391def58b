/*
 * Builds the semicolon-separated text of a list of movements in memory, then hands the finished
 * bytes to the atomic writer in a single call.
 */
#include "ledger/ledgercsv.h"
#include "platform/atomicfile.h"
#include "platform/csvtext.h"
#include "platform/dates.h"

QByteArray MovementsCsv(const std::vector<Movement>& movements)
{
    // Stays outside the loop, so an empty list still gives a file with its headings.
    QString csv = QStringLiteral("Data;Ora;Posizione;Codice articolo;Descrizione;Causale;Quantità;Giacenza prima;"
                                 "Giacenza dopo;Costo unitario;Nota;Utente;Computer\r\n");
    for (const Movement& m : movements) {
        // The order must match the headings above, column by column. Stored texts go through
        // CsvTextCell; numbers, dates and amounts are formatted directly.
        const QStringList fields{FormatDate(m.when.date()),     FormatTime(m.when.time()),
                                 QString::number(m.position),   CsvTextCell(m.code),
                                 CsvTextCell(m.description),    CsvTextCell(m.reason),
                                 QString::number(m.quantity),   QString::number(m.stockBefore),
                                 QString::number(m.stockAfter), FormatAmount(m.unitCost),
                                 CsvTextCell(m.note),           CsvTextCell(m.user),
                                 CsvTextCell(m.computer)};
        csv += CsvRow(fields);
    }
    return CsvFileBytes(csv);
}

bool WriteMovementsCsv(const QString& path, const std::vector<Movement>& movements, QString* error)
{
    return WriteFileAtomically(path, MovementsCsv(movements), error);
}
