#include "ledgerfolder.h"
#include "benchsupport.h"

#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "ledger/sqlitedb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <random>

namespace {

constexpr int kMovements = 1'000'000;

} // namespace

QString LedgerFolder()
{
    static const QString folder = [] {
        const QString dir = QStringLiteral(VELMORA_BENCH_DATA "ledger/");
        QDir().mkpath(dir);
        if (!QFile::exists(PercorsoArchivio(dir)))
            QFile::copy(PercorsoArchivio(LargeArchiveFolder()), PercorsoArchivio(dir));
        Ledger::openForWriting(dir); // the layout
        auto db = SqliteDb::open(Ledger::path(dir), SqliteDb::Mode::ReadWrite);
        SqliteStatement count(*db, "SELECT count(*) FROM movimenti");
        if (count.step() && count.integer(0) >= kMovements)
            return dir;
        SqliteTransaction transaction(*db);
        SqliteStatement insert(*db, "INSERT INTO movimenti (data, utente, computer, posizione, codice, descrizione, "
                                    "quantita, giacenza_prima, giacenza_dopo, costo_unitario, causale, nota) "
                                    "VALUES (?1, 'mario', 'MAGAZZINO', ?2, ?3, 'articolo', ?4, 0, 0, ?5, ?6, '')");
        std::mt19937 random(16);
        const std::int64_t start = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).toSecsSinceEpoch();
        for (int i = 0; i < kMovements; ++i) {
            const int position = 1 + static_cast<int>(random() % 100'000);
            const std::int64_t quantity = static_cast<std::int64_t>(random() % 21) - 8;
            insert.bind(1, start + std::int64_t{i} * 63)
                .bind(2, position)
                .bind(3, QStringLiteral("ART-%1").arg(position, 5, 10, QLatin1Char('0')))
                .bind(4, quantity == 0 ? 1 : quantity)
                .bind(5, 10.0 + (random() % 400) / 10.0)
                .bind(6, quantity > 0 ? ReasonSupplierLoad : ReasonSale);
            insert.run();
        }
        transaction.commit();
        return dir;
    }();
    return folder;
}
