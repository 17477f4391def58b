/*
 * Copies cards and movements between a program folder and a server database, in either direction.
 * Both copies first read the whole source into a HomeData, refuse it if its stocks disagree with
 * its movements or if it holds stocktakes, and refuse a target that already has data. Then they
 * write, read the target back and compare it with what was read. Towards the server one
 * transaction covers writing and checking; towards the folder, files are prepared and renamed
 * under the ledger lock, and the comparison follows once the lock is released.
 */
#include "server/datacopy.h"

#include "archive/archivio.h"
#include "archive/stockchange.h"
#include "ledger/committedarchive.h"
#include "ledger/ledger.h"
#include "ledger/ledgerlock.h"
#include "ledger/ledgerschema.h"
#include "ledger/sqlitedb.h"
#include "platform/atomicfile.h"
#include "server/pgconnection.h"
#include "server/pgcopy.h"
#include "server/servercards.h"
#include "server/servererror.h"
#include "server/serverschema.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

// At most this many differences are listed; the rest are counted.
constexpr int kListedDifferences = 20;

// Collects difference lines for a message: the first ones in full, the others only as a number, so
// a copy that differs everywhere still gives a short report.
class Findings
{
public:
    void add(const QString& line)
    {
        if (m_lines.size() < kListedDifferences)
            m_lines << line;
        ++m_count;
    }
    QStringList lines() const
    {
        QStringList all = m_lines;
        // With 25 findings the list has 20 lines and then "... e altre 5".
        if (m_count > m_lines.size())
            all << QStringLiteral("... e altre %1").arg(m_count - m_lines.size());
        return all;
    }

private:
    QStringList m_lines;
    int m_count = 0;
};

// Compares field by field and exactly, the unit cost included. A field added to Movement has to be
// added here too, or a copy that loses it would pass the check.
bool sameMovement(const Movement& a, const Movement& b)
{
    return a.id == b.id && a.when == b.when && a.user == b.user && a.computer == b.computer &&
           a.position == b.position && a.code == b.code && a.description == b.description && a.quantity == b.quantity &&
           a.stockBefore == b.stockBefore && a.stockAfter == b.stockAfter && a.unitCost == b.unitCost &&
           a.reason == b.reason && a.note == b.note;
}

// The stocktakes of a folder's ledger, which the copy does not carry yet: a folder that holds
// any is refused rather than copied without them.
std::int64_t folderStocktakes(const QString& folder)
{
    // Opened read-only, so that asking does not alter the folder. A ledger that cannot be opened,
    // or one without stocktakes, counts as 0.
    std::optional<SqliteDb> db = SqliteDb::open(Ledger::path(folder), SqliteDb::Mode::ReadOnly);
    if (!db || !HasStocktakes(*db))
        return 0;
    SqliteStatement count(*db, "SELECT count(*) FROM conteggi");
    return count.step() ? count.integer(0) : 0;
}

QString stocktakesRefusal(std::int64_t count)
{
    return QStringLiteral("i dati contengono %1 conteggi di inventario, che la copia non porta ancora: la copia "
                          "non è stata fatta")
        .arg(count);
}

// Run on the source before anything is written, because a copy would carry the disagreement along.
// where opens the sentence, as in "Nella cartella", and the single findings travel in the
// exception's lines.
void refuseDisagreements(const HomeData& data, const QString& where)
{
    const QStringList problems = StockDisagreements(data);
    if (!problems.isEmpty())
        throw DataCopyFailed(QStringLiteral("%1 la giacenza di alcune schede non corrisponde ai loro movimenti: "
                                            "sistemarle (velmora-cli rettifica) prima di copiare")
                                 .arg(where),
                             problems);
}

// The server's data as the caller's transaction sees them.
HomeData readServerDataIn(PgConnection& db)
{
    HomeData data;
    data.cards.reserve(static_cast<std::size_t>(ServerCardCount(db)));
    ReadServerCards(db, 1, [&](int, const TSchedaArticolo& card) {
        data.cards.push_back(card);
        return true;
    });
    data.movements = ReadServerMovements(db);
    return data;
}

// Positions start at 1 and follow the order of the vector, so card i gets position i + 1. The
// order of the values must match the columns named in the COPY.
void writeCards(PgConnection& db, const std::vector<TSchedaArticolo>& cards)
{
    PgCopy copy(db, "COPY velmora.schede (posizione, scheda) FROM STDIN (FORMAT binary)");
    int position = 0;
    for (const TSchedaArticolo& card : cards) {
        copy.row(2)
            .add(++position)
            .addBytes(QByteArrayView(reinterpret_cast<const char*>(card.data().data()), TSchedaArticolo::Size));
    }
    // The COPY must end before the next statement can run on this connection. position now equals
    // the number of cards, 0 for an empty vector, and is stored as the archive's count.
    copy.finish();
    db.exec("UPDATE velmora.archivio SET schede = $1", PgParams().add(position));
}

// Movements keep their ids from the source, which lets the later comparison match them one by one.
void writeMovements(PgConnection& db, const std::vector<Movement>& movements)
{
    PgCopy copy(db, "COPY velmora.movimenti (id, data, utente, computer, posizione, codice, descrizione, quantita, "
                    "giacenza_prima, giacenza_dopo, costo_unitario, causale, nota) FROM STDIN (FORMAT binary)");
    std::int64_t last = 0;
    for (const Movement& m : movements) {
        // The row announces 13 fields, and the three statements add 5, 5 and 3 in the order of the
        // column list. A new column means changing the list, the number and the chain together.
        copy.row(13).add(m.id).addMoment(m.when).add(m.user).add(m.computer).add(m.position);
        copy.add(m.code).add(m.description).add(m.quantity).add(m.stockBefore).add(m.stockAfter);
        copy.add(m.unitCost).add(m.reason).add(m.note);
        last = std::max(last, m.id);
    }
    copy.finish();
    // New movements are numbered after the copied ones.
    if (last > 0)
        db.exec("SELECT setval(pg_get_serial_sequence('velmora.movimenti', 'id'), $1)", PgParams().add(last));
}

// Writes the movements into a new ledger file at path (replacing one left by an earlier try).
void writeLedgerFile(const QString& path, const std::vector<Movement>& movements)
{
    QFile::remove(path);
    std::optional<SqliteDb> db = SqliteDb::open(path, SqliteDb::Mode::Create);
    PrepareLedger(*db, true);
    // One transaction for all the rows: SQLite would otherwise commit, and wait for the disk, at
    // every insert.
    SqliteTransaction transaction(*db);
    SqliteStatement insert(*db, "INSERT INTO movimenti (id, data, utente, computer, posizione, codice, descrizione, "
                                "quantita, giacenza_prima, giacenza_dopo, costo_unitario, causale, nota) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    for (const Movement& m : movements) {
        insert.bind(1, m.id).bind(2, m.when.toSecsSinceEpoch()).bind(3, m.user).bind(4, m.computer);
        insert.bind(5, m.position).bind(6, m.code).bind(7, m.description).bind(8, m.quantity);
        insert.bind(9, m.stockBefore).bind(10, m.stockAfter);
        // SQLite keeps a statement's bindings from one run to the next, so a missing cost is bound
        // as null explicitly; left out, the previous movement's cost could be stored again.
        if (m.unitCost)
            insert.bind(11, *m.unitCost);
        else
            insert.bindNull(11);
        insert.bind(12, m.reason).bind(13, m.note);
        insert.run();
    }
    transaction.commit();
}

// Gives the file at from the name to (replacing what has it) and waits for the folder to be on
// the disk.
void moveIntoPlace(const QString& from, const QString& to, const QString& folder)
{
    // Both names lie in the same folder, so the rename replaces the target in one step and a
    // reader finds either the old file or the new one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw ArchivioError(
            QStringLiteral("%1: %2").arg(to, QString::fromLocal8Bit(std::strerror(errno))).toStdString(), errno);
    // The rename changes the folder, not the file, so it is the folder that must be synced for the
    // new name to survive a power cut. Only a failed rename is reported as an error.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

HomeData ReadFolderData(const QString& folder)
{
    SettlePendingMovements(folder);
    // No copy writes meanwhile: cards and movements are read as of one moment.
    LedgerLock lock(folder);
    HomeData data;
    CommittedArchive archive(folder);
    data.cards.reserve(static_cast<std::size_t>(archive.count()));
    archive.readFrom(1, [&](int, const TSchedaArticolo& card) {
        data.cards.push_back(card);
        return true;
    });
    data.movements = Ledger::openForReading(folder).movements(MovementFilter{});
    return data;
}

HomeData ReadServerData(PgConnection& db)
{
    // Under repeatable read all the statements see the database as it was at the first one. With
    // the default level a movement committed between the two reads could appear without the stock
    // it left on its card.
    PgTransaction snapshot(db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    HomeData data = readServerDataIn(db);
    snapshot.commit();
    return data;
}

// Compares by index, source first, as the messages name the original before the copy. With 5 cards
// against 4 it reports the counts and then compares the first 4. A movement missing in the middle
// shifts the following ones, which then differ as well; Findings keeps that list short.
QStringList CopyDifferences(const HomeData& source, const HomeData& copy)
{
    Findings found;
    if (source.cards.size() != copy.cards.size())
        found.add(QStringLiteral("schede: %1 nell'originale, %2 nella copia")
                      .arg(source.cards.size())
                      .arg(copy.cards.size()));
    const std::size_t cards = std::min(source.cards.size(), copy.cards.size());
    for (std::size_t i = 0; i < cards; ++i) {
        if (source.cards[i].data() != copy.cards[i].data())
            found.add(QStringLiteral("la scheda %1 è diversa nella copia").arg(i + 1));
    }
    if (source.movements.size() != copy.movements.size())
        found.add(QStringLiteral("movimenti: %1 nell'originale, %2 nella copia")
                      .arg(source.movements.size())
                      .arg(copy.movements.size()));
    const std::size_t movements = std::min(source.movements.size(), copy.movements.size());
    for (std::size_t i = 0; i < movements; ++i) {
        if (!sameMovement(source.movements[i], copy.movements[i]))
            found.add(QStringLiteral("il movimento %1 è diverso nella copia").arg(source.movements[i].id));
    }
    return found.lines();
}

QStringList StockDisagreements(const HomeData& data)
{
    // By position, the stock the card's last movement left.
    std::map<int, std::int64_t> recorded;
    // Movements come oldest first, so each one overwrites the earlier value: stocks of 10 and then
    // 7 for one position leave 7. Cards without movements get no entry and are not checked.
    for (const Movement& m : data.movements)
        recorded[m.position] = m.stockAfter;
    Findings found;
    const int count = static_cast<int>(data.cards.size());
    for (const auto& [position, stock] : recorded) {
        // Tested before the card is looked up, because the position serves as an index just below.
        // Position 1 is index 0.
        if (position < 1 || position > count) {
            found.add(
                QStringLiteral("movimenti della scheda %1, che non c'è (le schede sono %2)").arg(position).arg(count));
            continue;
        }
        const QString stored = data.cards[static_cast<std::size_t>(position - 1)].text(Campo::Giacenza);
        if (WholeStock(stored) != stock)
            found.add(QStringLiteral("scheda %1: giacenza %2, ma i suoi movimenti arrivano a %3")
                          .arg(position)
                          .arg(stored.trimmed())
                          .arg(stock));
    }
    return found.lines();
}

CopyReport CopyFolderToServer(const QString& folder, PgConnection& db)
{
    // The checks that can refuse the copy on the folder's account come first, before a transaction
    // is open on the server.
    CheckServerSchema(db);
    if (const std::int64_t stocktakes = folderStocktakes(folder); stocktakes > 0)
        throw DataCopyFailed(stocktakesRefusal(stocktakes));
    const HomeData source = ReadFolderData(folder);
    refuseDisagreements(source, QStringLiteral("Nella cartella"));

    PgTransaction transaction(db);
    // Holds the count of cards until the commit: no card can be added meanwhile.
    const std::int64_t cards = db.exec("SELECT schede FROM velmora.archivio FOR UPDATE").integer(0, 0);
    const std::int64_t movements = db.exec("SELECT count(*) FROM velmora.movimenti").integer(0, 0);
    // Throwing from here on leaves the transaction uncommitted, and its destructor rolls it back.
    if (cards > 0 || movements > 0)
        throw DataCopyFailed(QStringLiteral("il database del server %1 contiene già %2 schede e %3 movimenti: la copia "
                                            "va fatta in un database senza schede")
                                 .arg(db.host())
                                 .arg(cards)
                                 .arg(movements));
    writeCards(db, source.cards);
    writeMovements(db, source.movements);
    // Checked in the same transaction, before it commits: a copy that is not whole is not kept.
    const QStringList differences = CopyDifferences(source, readServerDataIn(db));
    if (!differences.isEmpty())
        throw DataCopyFailed(QStringLiteral("la copia sul server non corrisponde alla cartella: non è stata salvata"),
                             differences);
    transaction.commit();
    return {static_cast<int>(source.cards.size()), static_cast<std::int64_t>(source.movements.size())};
}

CopyReport CopyServerToFolder(PgConnection& db, const QString& folder)
{
    CheckServerSchema(db);
    const HomeData source = ReadServerData(db);
    refuseDisagreements(source, QStringLiteral("Sul server"));
    if (const std::int64_t stocktakes = db.exec("SELECT count(*) FROM velmora.conteggi").integer(0, 0); stocktakes > 0)
        throw DataCopyFailed(stocktakesRefusal(stocktakes));

    {
        // No copy of the program writes into the folder meanwhile.
        LedgerLock lock(folder);
        Archivio existing = OpenArchiveForReading(folder);
        const int cards = NumeroSchede(existing);
        ChiudiArchivio(existing);
        // The ledger is opened only if its file exists; a folder that has none counts as having no
        // movements.
        const std::size_t movements = QFileInfo::exists(Ledger::path(folder))
                                          ? Ledger::openForReading(folder).movements(MovementFilter{}).size()
                                          : 0;
        if (cards > 0 || movements > 0 || folderStocktakes(folder) > 0)
            throw DataCopyFailed(QStringLiteral("la cartella %1 contiene già un archivio (%2 schede, %3 movimenti): la "
                                                "copia va fatta in una cartella senza archivio")
                                     .arg(folder)
                                     .arg(cards)
                                     .arg(movements));

        // The ledger is made whole beside its name first; the archive takes its name whole; the
        // ledger follows. A failure before the archive is in place leaves the folder as it was.
        const QString ledgerPath = Ledger::path(folder);
        const QString ledgerCopy = ledgerPath + QStringLiteral(".copia");
        const QString archivePath = PercorsoArchivio(folder);
        // Noted before writing: once the new archive has its name, nothing would tell whether to
        // empty the file or delete it when undoing.
        const bool archiveThere = QFileInfo::exists(archivePath);
        bool archivePlaced = false;
        try {
            writeLedgerFile(ledgerCopy, source.movements);
            AtomicFileWriter archive(archivePath);
            bool written = archive.open();
            // The first failed write stops the loop, and the test after it then skips the commit,
            // so an incomplete archive never takes the real name.
            for (const TSchedaArticolo& card : source.cards) {
                if (!written)
                    break;
                written = archive.write(reinterpret_cast<const char*>(card.data().data()), TSchedaArticolo::Size);
            }
            if (!written || !archive.commit())
                throw ArchivioError(archive.errorString().toStdString());
            // From here a failure has to undo the archive too. Set any earlier, the handler below
            // would touch a file this copy had not replaced.
            archivePlaced = true;
            moveIntoPlace(ledgerCopy, ledgerPath, folder);
        } catch (...) {
            QFile::remove(ledgerCopy);
            // Cards without their movements are not left behind: the archive goes back to empty.
            if (archivePlaced) {
                // An archive that was there held no cards, as checked above, so cutting it to zero
                // length loses none.
                if (archiveThere)
                    QFile::resize(archivePath, 0);
                else
                    QFile::remove(archivePath);
            }
            throw;
        }
    }

    // ReadFolderData takes the ledger lock itself, which is why the block above has already
    // released its own. The files have their final names by now, so a difference is reported and
    // not rolled back.
    const QStringList differences = CopyDifferences(source, ReadFolderData(folder));
    if (!differences.isEmpty())
        throw DataCopyFailed(QStringLiteral("la copia nella cartella non corrisponde al server"), differences);
    return {static_cast<int>(source.cards.size()), static_cast<std::int64_t>(source.movements.size())};
}
