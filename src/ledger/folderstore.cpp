/*
 * Implements the data store over the program folder, mostly by forwarding to the archive and
 * ledger classes. Each reading call builds its own reader and drops it, so two calls in a row may
 * see different data. Clock and author are remembered here as well as passed on, so they can be
 * set before or after the writing ledger exists. Only saveCards() handles the archive itself,
 * tying an archive batch to a ledger batch.
 */
#include "archive/archivio.h"
#include "ledger/committedarchive.h"
#include "ledger/datastore.h"

#include <QDir>

#include <algorithm>

#include <optional>
#include <string>

namespace {

// The folder's archive and ledger: each reading opens them as last committed; the writes go
// through one ledger opened for writing at the first of them, which takes the folder's lock for
// each write.
class FolderStore final : public DataStore
{
public:
    explicit FolderStore(QString folder) : m_folder(std::move(folder)) {}

    QString where() const override { return QDir::toNativeSeparators(m_folder); }

    // The number holds for this moment only; another copy may add cards before the next call.
    int cardCount() override { return CommittedArchive(m_folder).count(); }

    TSchedaArticolo readCard(int position) override
    {
        // One object serves the check and the read, so both use the same count.
        CommittedArchive archive(m_folder);
        if (position < 1 || position > archive.count())
            throw ArchivioError("posizione fuori dall'archivio: " + std::to_string(position));
        return archive.read(position);
    }

    void readCards(int first, const std::function<bool(int, const TSchedaArticolo&)>& visit) override
    {
        // The temporary lives until the last visit returns, so the whole pass runs on one opening
        // of the archive.
        CommittedArchive(m_folder).readFrom(first, visit);
    }

    CardEditOutcome saveEdit(const CardEdit& edit) override { return writer().saveEdit(edit); }

    SavedCard moveStock(int position, std::int64_t quantity, const QString& reason, const QString& note) override
    {
        return writer().moveStock(position, quantity, reason, note);
    }

    SavedCard recordDifference(int position, const QString& cause) override
    {
        return writer().recordDifference(position, cause);
    }

    std::vector<int> saveCards(const std::vector<CardSave>& saves) override
    {
        // Position 0 stands for a new card. The first one's note goes to the whole batch, and a
        // batch of stored cards alone passes an empty note.
        const auto firstNew =
            std::find_if(saves.begin(), saves.end(), [](const CardSave& save) { return save.position == 0; });
        // The ledger's lock first, then the archive's (see LedgerBatch); on a failure the cards
        // are rolled back before the batch is abandoned.
        LedgerBatch movements = writer().beginBatch(firstNew == saves.end() ? QString() : firstNew->change.note);
        Archivio archive = ApriArchivio(m_folder);
        std::vector<int> positions;
        {
            // The inner block ends the card batch while the archive is still open. On an
            // exception, destruction runs backwards: cards, then archive, then movements.
            ArchiveBatch cards(archive);
            positions = movements.write(saves, cards);
            // Reached only if every save was written; an exception from write() leaves both
            // batches unconfirmed.
            movements.confirm(cards);
        }
        ChiudiArchivio(archive);
        return positions;
    }

    std::vector<Movement> movements(const MovementFilter& filter) override { return reader().movements(filter); }

    std::vector<Movement> history(int position) override { return reader().history(position); }

    void inventoryAt(
        const QDate& date,
        const std::function<void(int position, const TSchedaArticolo& card, const CardAtDate& at)>& visit) override
    {
        reader().inventoryAt(date, visit);
    }

    void setClock(std::function<QDateTime()> now) override
    {
        // The copy kept here serves a ledger opened later; one already open is told at once.
        m_clock = std::move(now);
        if (m_writer)
            m_writer->setClock(m_clock);
    }

    void setAuthor(const QString& user, const QString& computer) override
    {
        m_author = {user, computer};
        if (m_writer)
            m_writer->setAuthor(user, computer);
    }

private:
    Ledger& writer()
    {
        if (!m_writer) {
            // If opening throws, m_writer stays empty and the next write tries again.
            m_writer.emplace(Ledger::openForWriting(m_folder, Ledger::PendingAtOpen::LeftToTheFirstSave));
            if (m_clock)
                m_writer->setClock(m_clock);
            // The optional tells an author never set from one set to empty names, which is passed
            // on.
            if (m_author)
                m_writer->setAuthor(m_author->first, m_author->second);
        }
        return *m_writer;
    }

    // A reader sees what every copy committed, this one's writes included.
    Ledger reader() const { return Ledger::openForReading(m_folder); }

    QString m_folder;
    std::optional<Ledger> m_writer;
    std::function<QDateTime()> m_clock;
    std::optional<std::pair<QString, QString>> m_author;
};

} // namespace

std::unique_ptr<DataStore> OpenFolderStore(const QString& programFolder)
{
    // Nothing is opened yet, so a folder that cannot be read shows only at the first call that
    // needs it.
    return std::make_unique<FolderStore>(programFolder);
}
