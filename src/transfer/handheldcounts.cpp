/*
 * Turns a count file into a HandheldFile, one CSV record at a time. A record that is neither blank
 * nor the heading ends up either in rows or in problems, and a bad one does not stop the reading.
 * Codes read twice stay separate rows, in file order.
 */
#include "transfer/handheldcounts.h"
#include "ledger/stocktake.h"
#include "platform/textrules.h"
#include "transfer/csvreader.h"

namespace {

QString cellText(const CsvRecord& record, int index)
{
    // Cells past count may still hold text of an earlier, longer record.
    if (index >= record.count)
        return {};
    const std::string_view text = record.cells[static_cast<std::size_t>(index)].text;
    return TrimBlanks(Utf8Text(text));
}

} // namespace

HandheldFile ReadHandheldCounts(const QString& path)
{
    HandheldFile file;
    CsvReader reader(path);
    if (!reader.open()) {
        file.error = reader.error();
        return file;
    }
    CsvRecord record;
    while (reader.next(record)) {
        if (record.blank())
            continue;
        const QString code = cellText(record, 0);
        const QString quantity = cellText(record, 1);
        const auto where = [&](const QString& problem) { file.problems.push_back({record.row, problem}); };
        const std::optional<std::int64_t> figure = ParseCountedQuantity(quantity, false);
        // Skipped only before anything was kept or reported, and only without a valid quantity:
        // "codice;quantità" is a heading, "codice;5" a reading.
        if (file.rows.empty() && file.problems.empty() && !figure &&
            code.compare(QStringLiteral("codice"), Qt::CaseInsensitive) == 0)
            continue; // the heading
        if (code.isEmpty())
            where(QStringLiteral("manca il codice"));
        else if (ForbiddenControl(code, LineBreaks::Refused) >= 0)
            where(QStringLiteral("il codice contiene caratteri di controllo"));
        else if (quantity.isEmpty())
            where(QStringLiteral("manca la quantità del codice \"%1\"").arg(code));
        else if (!figure)
            where(QStringLiteral("quantità \"%1\" non valida: serve un numero intero da 0 a %2")
                      .arg(quantity)
                      .arg(kMaxCountedQuantity));
        else
            file.rows.push_back({record.row, code, *figure});
    }
    // next() also returns false on a damaged file; the rows read before the damage stay beside the
    // error.
    if (!reader.error().isEmpty())
        file.error = reader.error();
    return file;
}
