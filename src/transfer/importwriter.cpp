#include "transfer/importwriter.h"

#include "archive/archivio.h"
#include "ledger/cardmerge.h"
#include "ledger/ledger.h"
#include "ledger/ledgererror.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <unordered_set>

namespace {

// Cards handed to the ledger and the archive together: each chunk is one synced commit of the
// ledger and one write of the archive, so it is large; memory stays well below the file's size.
constexpr int kChunk = 2048;

// A failure of the file half-way through the import, the user's cancel, or a card another
// workstation changed in the same fields since the preview.
struct ImportAborted
{
    QString reason;
    bool cancelled = false;
    bool changedElsewhere = false;
};

// The card a row updates, merged with what another workstation stored since the preview read it.
TSchedaArticolo MergedWithOthers(const ImportPlan& plan, int position, const TSchedaArticolo& mine,
                                 const TSchedaArticolo& stored)
{
    const auto print = plan.updatedCards.find(position);
    if (print == plan.updatedCards.end())
        return mine;
    CardEdit edit;
    edit.position = position;
    edit.base = BaseFromPrint(print->second, mine, stored);
    edit.card = mine;
    CardMerge merge = MergeCard(edit, stored);
    if (!merge.conflicts.empty()) {
        const FieldConflict& first = merge.conflicts.front();
        throw ImportAborted{QStringLiteral("la scheda %1 è stata modificata da un'altra postazione dopo l'anteprima "
                                           "(%2: in archivio \"%3\", nel file \"%4\"). Ripetere l'importazione: "
                                           "l'anteprima mostrerà le schede come sono ora.")
                                .arg(position)
                                .arg(FieldName(first.field), first.stored, first.mine),
                            false, true};
    }
    return merge.card;
}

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

bool ApplyImport(const ImportPlan& plan, const QString& folder, ImportResult& result, const ImportProgress& progress)
{
    result = ImportResult();
    CsvReader reader(plan.path);
    CsvRecord titles;
    if (!reader.open(plan.format) || !reader.next(titles)) {
        result.error = reader.error();
        result.undone = true;
        return false;
    }

    // Each chunk's saves, in slots kept from chunk to chunk: only their cards and places change.
    std::vector<CardSave> pending(kChunk, CardSave{{}, 0, {{}, QString(), LedgerBatch::ImportNote}});
    std::size_t waiting = 0;
    std::vector<int> appendedRows; // rows whose cards were handed to the archive to append
    std::vector<int> updatedRows;
    // The ledger is locked before the archive; the batches are undone in the reverse order.
    std::optional<Ledger> ledger;
    std::optional<LedgerBatch> movements;
    std::optional<Archivio> archivio;
    std::optional<ArchiveBatch> batch;
    try {
        ledger = Ledger::openForWriting(folder);
        movements.emplace(ledger->beginBatch(LedgerBatch::ImportNote));
        archivio = ApriArchivio(folder);
        batch.emplace(*archivio);
        const auto partial = static_cast<int>(batch->tail().size());
        // Read under the lock: the codes cannot change until the import ends.
        CodeIndex index = plan.update ? ReadCodeIndex(*archivio) : CodeIndex();
        const int before = batch->countBefore();
        // What a crash needs to explain each chunk's cards is stored before they are written: a
        // kill at any moment leaves no imported card without its movement.
        const auto flush = [&] {
            if (waiting == 0)
                return;
            const std::vector<int> positions =
                movements->write(std::span<const CardSave>(pending.data(), waiting), *batch);
            if (result.firstPosition == 0) {
                for (std::size_t i = 0; i < waiting; ++i) {
                    if (pending[i].position == 0) {
                        result.firstPosition = positions[i];
                        break;
                    }
                }
            }
            waiting = 0;
        };
        ImportPass pass(plan.columns, plan.update, std::move(index), before);
        // The stored card a row is applied to; merged with others' changes on its first update.
        TSchedaArticolo stored;
        std::unordered_set<int> merged;
        const auto base = [&](int position) {
            flush(); // the card may be one this import has just added
            stored = batch->read(position);
            return stored;
        };
        const auto accept = [&](const CsvRecord& row, int position, const TSchedaArticolo& card) {
            CardSave& save = pending[waiting++];
            save.card =
                position && merged.insert(position).second ? MergedWithOthers(plan, position, card, stored) : card;
            save.position = position;
            (position ? updatedRows : appendedRows).push_back(row.row);
            if (waiting == pending.size())
                flush();
        };
        const auto step = [&](qint64 done) {
            if (progress && !progress(done, plan.bytes))
                throw ImportAborted{QStringLiteral("Importazione annullata."), true};
        };
        if (!pass.run(reader, base, accept, nullptr, step))
            throw ImportAborted{reader.error()};
        // Rows read from a file other than the one previewed are not kept.
        if (reader.fingerprint() != plan.fingerprint)
            throw ImportAborted{QStringLiteral("Il file è cambiato dopo l'anteprima: ripetere l'importazione.")};
        step(plan.bytes); // the last moment a cancel is taken
        flush();
        result.appended = pass.appended;
        result.updated = pass.updated;
        result.dropped = pass.dropped;
        if (pass.appended > 0)
            result.partialCardBytes = partial;
        std::optional<LedgerError> unsettled;
        movements->confirm(*batch, &unsettled);
        batch.reset();
        if (unsettled)
            result.ledgerError = LedgerErrorMessage(*unsettled);
        return true;
    } catch (const ArchivioError& e) {
        result.error = QString::fromStdString(e.what());
    } catch (const LedgerError& e) {
        result.error = LedgerErrorMessage(e);
    } catch (const std::invalid_argument& e) {
        result.error = QString::fromUtf8(e.what());
    } catch (const CardSaveRefused& e) {
        result.error = e.message();
    } catch (const ImportAborted& e) {
        result.error = e.reason;
        result.cancelled = e.cancelled;
        result.changedElsewhere = e.changedElsewhere;
    }
    result.appended = result.updated = 0;
    QString undoError;
    result.undone = !batch || batch->rollback(&undoError);
    // The ledger undoes the batch too, from what it kept: where the rollback failed, that may
    // still put the archive back.
    const bool undoneByLedger = !movements || movements->abandon();
    if (!result.undone && undoneByLedger)
        result.undone = true;
    if (!result.undone) {
        result.error += QStringLiteral("\n\nAnche il ripristino dell'archivio non è riuscito: %1").arg(undoError);
        result.writtenRows = WrittenRows(*archivio, batch->countBefore(), appendedRows, updatedRows);
    }
    return false;
}

QString ImportSummary(const ImportResult& result)
{
    if (result.cancelled && result.undone)
        return QStringLiteral("Importazione annullata: l'archivio è rimasto com'era prima dell'importazione.");
    if (!result.error.isEmpty()) {
        QString text = QStringLiteral("Importazione non riuscita: %1").arg(result.error);
        if (result.undone) {
            text += QStringLiteral("\n\nL'archivio è rimasto com'era prima dell'importazione.");
        } else {
            QStringList rows;
            for (const int row : result.writtenRows)
                rows << QString::number(row);
            text += QStringLiteral("\n\nRighe del file rimaste scritte in archivio: %1. Saranno tolte, con i loro "
                                   "movimenti, al prossimo uso del registro dei movimenti.")
                        .arg(rows.isEmpty() ? QStringLiteral("nessuna") : rows.join(QStringLiteral(", ")));
        }
        return text;
    }
    QString text = QStringLiteral("Schede aggiunte: %1").arg(result.appended);
    if (result.appended > 0)
        text += QStringLiteral(" (dalla posizione %1)").arg(result.firstPosition);
    text += QStringLiteral("\nSchede aggiornate: %1\nRighe non importate: %2").arg(result.updated).arg(result.dropped);
    if (result.partialCardBytes > 0)
        text += QStringLiteral("\n\nAttenzione: l'archivio terminava con una scheda incompleta (%1 byte, resto di un "
                               "salvataggio interrotto), sostituita dalla prima scheda aggiunta.")
                    .arg(result.partialCardBytes);
    if (!result.ledgerError.isEmpty())
        text += QStringLiteral("\n\nIl registro dei movimenti non ha potuto confermare la fine dell'importazione: "
                               "al suo prossimo uso, se l'importazione non vi risulterà conclusa, sarà annullata "
                               "per intero.\n%1")
                    .arg(result.ledgerError);
    return text;
}
