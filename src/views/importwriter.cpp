#include "views/importwriter.h"

#include "archive/archivio.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

// Cards written together: large enough for few system calls, small enough to keep memory low.
constexpr int kChunk = 512;

// A failure of the file half-way through the import.
struct ImportAborted
{
    QString reason;
};

// The rows whose cards are in the archive after a failure that could not be undone: every
// update made, and as many appended rows as whole new cards are in the file.
std::vector<int> WrittenRows(Archivio& archivio, int before, const std::vector<int>& appended,
                             const std::vector<int>& updated)
{
    std::vector<int> rows = updated;
    try {
        const std::size_t added = static_cast<std::size_t>(std::max(0, NumeroSchede(archivio) - before));
        rows.insert(rows.end(), appended.begin(),
                    appended.begin() + static_cast<std::ptrdiff_t>(std::min(added, appended.size())));
    } catch (const ArchivioError&) {
        rows.insert(rows.end(), appended.begin(), appended.end()); // cannot tell: name them all
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

bool ApplyImport(const ImportPlan& plan, const QString& folder, ImportResult& result)
{
    result = ImportResult();
    CsvReader reader(plan.path);
    CsvRecord titles;
    if (!reader.open(plan.format) || !reader.next(titles)) {
        result.error = reader.error();
        result.undone = true;
        return false;
    }

    std::vector<TSchedaArticolo> pending;
    pending.reserve(kChunk);
    std::vector<int> appendedRows; // rows whose cards were handed to the archive to append
    std::vector<int> updatedRows;
    std::optional<Archivio> archivio;
    std::optional<ArchiveBatch> batch;
    try {
        archivio = ApriArchivio(folder);
        batch.emplace(*archivio);
        // Read under the lock: the codes cannot change until the import ends.
        CodeIndex index = plan.update ? ReadCodeIndex(*archivio) : CodeIndex();
        const int before = batch->countBefore();
        const auto flush = [&] {
            if (pending.empty())
                return;
            const int first = batch->append(pending.data(), static_cast<int>(pending.size()));
            if (result.firstPosition == 0)
                result.firstPosition = first;
            pending.clear();
        };
        ImportPass pass(plan.columns, plan.update, std::move(index), before);
        const auto base = [&](int position) {
            flush(); // the card may be one this import has just added
            return batch->read(position);
        };
        const auto accept = [&](const CsvRecord& row, int position, const TSchedaArticolo& card) {
            if (position) {
                batch->overwrite(position, card);
                updatedRows.push_back(row.row);
            } else {
                pending.push_back(card);
                appendedRows.push_back(row.row);
                if (static_cast<int>(pending.size()) == kChunk)
                    flush();
            }
        };
        if (!pass.run(reader, base, accept, nullptr))
            throw ImportAborted{reader.error()};
        // Rows read from a file other than the one previewed are not kept.
        if (reader.fingerprint() != plan.fingerprint)
            throw ImportAborted{QStringLiteral("Il file è cambiato dopo l'anteprima: ripetere l'importazione.")};
        flush();
        result.appended = pass.appended;
        result.updated = pass.updated;
        result.dropped = pass.dropped;
        batch->commit();
        return true;
    } catch (const ArchivioError& e) {
        result.error = QString::fromStdString(e.what());
    } catch (const ImportAborted& e) {
        result.error = e.reason;
    }
    result.appended = result.updated = 0;
    QString undoError;
    result.undone = !batch || batch->rollback(&undoError);
    if (!result.undone) {
        result.error += QStringLiteral("\n\nAnche il ripristino dell'archivio non è riuscito: %1").arg(undoError);
        result.writtenRows = WrittenRows(*archivio, batch->countBefore(), appendedRows, updatedRows);
    }
    return false;
}

QString ImportSummary(const ImportResult& result)
{
    if (!result.error.isEmpty()) {
        QString text = QStringLiteral("Importazione non riuscita: %1").arg(result.error);
        if (result.undone) {
            text += QStringLiteral("\n\nL'archivio è rimasto com'era prima dell'importazione.");
        } else {
            QStringList rows;
            for (const int row : result.writtenRows)
                rows << QString::number(row);
            text += QStringLiteral("\n\nRighe del file rimaste scritte in archivio: %1.")
                        .arg(rows.isEmpty() ? QStringLiteral("nessuna") : rows.join(QStringLiteral(", ")));
        }
        return text;
    }
    QString text = QStringLiteral("Schede aggiunte: %1").arg(result.appended);
    if (result.appended > 0)
        text += QStringLiteral(" (dalla posizione %1)").arg(result.firstPosition);
    text += QStringLiteral("\nSchede aggiornate: %1\nRighe non importate: %2").arg(result.updated).arg(result.dropped);
    return text;
}
