#include "backup/foldercheck.h"

#include "archive/stockchange.h"
#include "backup/backuperror.h"
#include "ledger/committedarchive.h"
#include "ledger/ledger.h"
#include "ledger/sqlitedb.h"

#include <QFileInfo>

#include <algorithm>
#include <future>
#include <optional>
#include <unordered_map>

namespace {

// SQLite's integrity check; throws with its first finding when the file is not sound.
void checkIntegrity(SqliteDb& db)
{
    SqliteStatement check(db, "PRAGMA integrity_check");
    if (!check.step() || check.text(0) != QStringLiteral("ok")) {
        throw BackupError(QStringLiteral("il registro dei movimenti è danneggiato (controllo di SQLite: %1)")
                              .arg(check.text(0).left(200)));
    }
}

// The ledger of folder for reading through a mapping of the file rather than a call per page:
// the checks read every page. Only a copy of this process's own is checked, which nothing else
// cuts short while it is mapped. None when there is no ledger.
std::optional<SqliteDb> openMapped(const QString& folder)
{
    std::optional<SqliteDb> db = SqliteDb::open(Ledger::path(folder), SqliteDb::Mode::ReadOnly);
    if (db)
        db->exec("PRAGMA mmap_size = 2147418112");
    return db;
}

} // namespace

void CheckLedgerKind(const QString& folder)
{
    try {
        // The ledger as the program reads it: refused when foreign, newer or damaged.
        if (QFileInfo::exists(Ledger::path(folder)))
            Ledger::openForReading(folder);
    } catch (const LedgerError& error) {
        throw BackupError(LedgerErrorMessage(error));
    }
}

void CheckLedgerIntegrity(const QString& folder)
{
    try {
        std::optional<SqliteDb> db = openMapped(folder);
        if (db)
            checkIntegrity(*db);
    } catch (const LedgerError& error) {
        throw BackupError(LedgerErrorMessage(error));
    }
}

FolderCheck CountFolderData(const QString& folder)
{
    FolderCheck result;
    // By position, the stock the last final movement of the card left.
    std::unordered_map<int, std::int64_t> recorded;
    try {
        if (std::optional<SqliteDb> db = openMapped(folder)) {
            SqliteStatement rows(*db,
                                 "SELECT posizione, giacenza_dopo FROM movimenti WHERE in_sospeso = 0 ORDER BY id");
            while (rows.step()) {
                recorded[static_cast<int>(rows.integer(0))] = rows.integer(1);
                ++result.movements;
            }
        }
    } catch (const LedgerError& error) {
        throw BackupError(LedgerErrorMessage(error));
    }
    try {
        CommittedArchive archive(folder);
        result.cards = archive.count();
        archive.readFrom(1, [&](int position, const TSchedaArticolo& card) {
            const auto it = recorded.find(position);
            if (it != recorded.end()) {
                if (WholeStock(card.text(Campo::Giacenza)) != it->second)
                    result.disagreeing.push_back(position);
                recorded.erase(it);
            }
            return true;
        });
    } catch (const ArchivioError& error) {
        throw BackupError(
            QStringLiteral("l'archivio delle schede non si può leggere: %1").arg(QString::fromStdString(error.what())));
    } catch (const LedgerError& error) {
        throw BackupError(LedgerErrorMessage(error));
    }
    // Movements of cards past the archive's end: the archive was cut back or replaced.
    for (const auto& entry : recorded) {
        if (entry.first > 0)
            result.disagreeing.push_back(entry.first);
    }
    std::sort(result.disagreeing.begin(), result.disagreeing.end());
    return result;
}

FolderCheck CheckDataFolder(const QString& folder)
{
    CheckLedgerKind(folder);
    std::future<void> integrity = std::async(std::launch::async, [folder] { CheckLedgerIntegrity(folder); });
    FolderCheck result;
    try {
        result = CountFolderData(folder);
    } catch (const BackupError&) {
        integrity.get(); // a damaged ledger is said as SQLite's own check finds it
        throw;
    }
    integrity.get();
    return result;
}
