#include "views/importwriter.h"

#include "archive/archivio.h"
#include "ledger/ledger.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

// Cards written together: large enough for few system calls, small enough to keep memory low.
constexpr int kChunk = 512;

// Movements recorded together: few ledger commits, little memory.
constexpr int kLedgerChunk = 4096;

// Records the "Giacenza iniziale" movement of every new card with a stock, after the cards are
// in the archive and its lock is released (the ledger is always locked before the archive).
void RecordInitialStock(const QString& folder, int first, int count)
{
    Ledger ledger = Ledger::openForWriting(folder);
    Archivio archivio = ApriArchivio(folder);
    std::vector<CardSave> saves;
    std::vector<int> positions;
    const auto record = [&] {
        if (!saves.empty())
            ledger.saveCards(saves, [&](const std::vector<CardSave>&) { return positions; });
        saves.clear();
        positions.clear();
    };
    if (first > 1)
        LeggiScheda(archivio, first - 1); // the sequential read goes on from there
    LeggiTutteLeSchede(archivio, [&](int position, const TSchedaArticolo& card) {
        if (position >= first + count)
            return false;
        const auto stock = WholeStock(card.testo(Campo::Giacenza));
        if (stock && *stock != 0) {
            saves.push_back({card, 0, {}});
            positions.push_back(position);
        }
        if (static_cast<int>(saves.size()) == kLedgerChunk)
            record();
        return true;
    });
    record();
}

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
        batch.reset();
        if (result.appended > 0) {
            try {
                RecordInitialStock(folder, result.firstPosition, result.appended);
            } catch (const std::exception& e) {
                result.ledgerError = QString::fromUtf8(e.what());
            }
        }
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
    if (!result.ledgerError.isEmpty())
        text += QStringLiteral("\n\nAttenzione: le giacenze iniziali delle nuove schede non sono state registrate nei "
                               "movimenti di magazzino: %1")
                    .arg(result.ledgerError);
    return text;
}
