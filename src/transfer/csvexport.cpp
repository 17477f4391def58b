/*
 * Writes cards as semicolon-separated UTF-8 text with a title row. WriteCsvExport() opens the
 * committed archive and passes its reader to WriteCsvExportOf(), which accepts any other source of
 * cards in position order. The rows gather in one buffer and the path is written only at the end,
 * so a cancelled run or a failed reading leaves an earlier file as it was.
 */
#include "transfer/csvexport.h"

#include "archive/archivio.h"
#include "ledger/committedarchive.h"
#include "platform/atomicfile.h"
#include "platform/formulaguard.h"
#include "platform/numbers.h"
#include "transfer/csvcolumns.h"

#include <string_view>

namespace {

// Cards read between two steps of the progress.
constexpr int kProgressEvery = 1024;

bool IsNumberField(Campo field)
{
    return field == Campo::Giacenza || field == Campo::Avviso || field == Campo::Costo || field == Campo::Valore;
}

// Quotes are added only for a separator, a quote, a line break or a guard. Inner quotes are
// doubled: a"b becomes "a""b", and a guarded =A1 becomes "'=A1".
void AppendCell(QByteArray& out, std::string_view text, bool guard)
{
    if (!guard && text.find_first_of(";\"\r\n") == std::string_view::npos) {
        out.append(text.data(), static_cast<qsizetype>(text.size()));
        return;
    }
    out.append('"');
    if (guard)
        out.append('\'');
    for (const char c : text) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

QString archiveUnreadable(const ArchivioError& e)
{
    return QStringLiteral("Impossibile leggere l'archivio: %1").arg(QString::fromStdString(e.what()));
}

} // namespace

QString CsvExportPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("Magazzino_Articoli.csv");
}

QByteArray CsvExportTitles()
{
    // The byte order mark lets spreadsheets recognise the file as UTF-8.
    QByteArray out("\xEF\xBB\xBF");
    for (const Campo field : CsvColumnFields()) {
        if (field != CsvColumnFields().front())
            out.append(';');
        out.append(CsvColumnTitle(field).toUtf8());
    }
    out.append("\r\n");
    return out;
}

void AppendCsvExportRow(QByteArray& out, const TSchedaArticolo& card)
{
    bool first = true;
    for (const Campo field : CsvColumnFields()) {
        if (!first)
            out.append(';');
        first = false;
        // A number ("-3") stays a number; a text, or a number field holding something else, that a
        // spreadsheet would run as a formula is written after an apostrophe.
        const std::string_view text = card.bytes(field);
        const bool guard = NeedsFormulaGuard(text) && !(IsNumberField(field) && TextToNumber(card.text(field)));
        AppendCell(out, text, guard);
    }
    out.append("\r\n");
}

bool WriteCsvExport(const QString& path, const QString& folder, const std::vector<int>* positions, int* written,
                    QString* error, const WorkProgress& progress)
{
    try {
        CommittedArchive archive(folder);
        // The lambda borrows archive, which outlives the call. Failures while reading are caught
        // inside WriteCsvExportOf(); the handler below serves those of opening and counting.
        return WriteCsvExportOf(
            path, archive.count(), [&archive](const CardVisit& visit) { archive.readFrom(1, visit); }, positions,
            written, error, progress);
    } catch (const ArchivioError& e) {
        if (error)
            *error = archiveUnreadable(e);
        return false;
    }
}

bool WriteCsvExportOf(const QString& path, int cards, const std::function<void(const CardVisit&)>& read,
                      const std::vector<int>* positions, int* written, QString* error, const WorkProgress& progress)
{
    QByteArray out = CsvExportTitles();
    int count = 0;
    bool stopped = false;
    try {
        std::size_t next = 0;
        read([&](int position, const TSchedaArticolo& card) {
            // Asked at positions 1024, 2048 and so on, so a shorter archive never calls progress.
            // Returning false ends the reading both here and after the last wanted card; stopped
            // tells the two apart.
            if (progress && position % kProgressEvery == 0 && !progress(position, cards)) {
                stopped = true;
                return false;
            }
            if (positions) {
                // positions must be ascending, as next only moves forward. With 2, 5, 5 the cards
                // 2 and 5 are written once each, and card 6 passes the second 5, reaches the end
                // and stops. An empty list stops at the first card and leaves just the titles; a
                // null one takes every card.
                while (next < positions->size() && (*positions)[next] < position)
                    ++next;
                if (next == positions->size())
                    return false;
                if ((*positions)[next] != position)
                    return true;
            }
            AppendCsvExportRow(out, card);
            ++count;
            return true;
        });
    } catch (const ArchivioError& e) {
        if (error)
            *error = archiveUnreadable(e);
        return false;
    }
    // A cancelled run returns false with *error untouched. *written is set only after the file has
    // been written.
    if (stopped || !WriteFileAtomically(path, out, error))
        return false;
    if (written)
        *written = count;
    return true;
}
