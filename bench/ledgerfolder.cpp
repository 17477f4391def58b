/*
 * Builds a folder whose ledger holds a million synthetic movements over a copy of the large
 * archive, and returns its path. Movements are planned in memory, each card's opening stock is
 * worked out backwards from the archive, then the rows go in under one transaction. A later run
 * that finds them skips the fill.
 */
#include "ledgerfolder.h"
#include "benchsupport.h"

#include "archive/archivio.h"
#include "archive/stockchange.h"
#include "ledger/ledger.h"
#include "ledger/sqlitedb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <random>
#include <vector>

namespace {

constexpr int kMovements = 1'000'000;

} // namespace

QString LedgerFolder()
{
    // The initialiser runs once per process; later calls return the stored path without touching
    // the disk.
    static const QString folder = [] {
        QString dir = QStringLiteral(VELMORA_BENCH_DATA "ledger/");
        QDir().mkpath(dir);
        if (!QFile::exists(PercorsoArchivio(dir)))
            QFile::copy(PercorsoArchivio(LargeArchiveFolder()), PercorsoArchivio(dir));
        Ledger::openForWriting(dir); // the layout
        auto db = SqliteDb::open(Ledger::path(dir), SqliteDb::Mode::ReadWrite);
        // All rows are committed together, so an interrupted fill leaves none of them and the next
        // run starts it again.
        SqliteStatement count(*db, "SELECT count(*) FROM movimenti");
        if (count.step() && count.integer(0) >= kMovements)
            return dir;
        // Each card's movements chain from the stock before them to the stock the card holds,
        // as the ledger keeps them: a writer checks that they agree before it moves a card.
        std::mt19937 random(16);
        struct Planned
        {
            int position;
            std::int64_t quantity;
        };
        std::vector<Planned> planned(kMovements);
        std::vector<std::int64_t> stock(100'001, 0);
        for (Planned& m : planned) {
            m.position = 1 + static_cast<int>(random() % 100'000);
            // Gives -8 to 12, with 0 turned into 1 so that every movement changes the stock.
            const std::int64_t quantity = static_cast<std::int64_t>(random() % 21) - 8;
            m.quantity = quantity == 0 ? 1 : quantity;
            // Subtracting here and adding the archive's stock below leaves the opening stock: a
            // card holding 10 with movements +5 and -2 reaches -3, then 7, and its rows run 7 to
            // 12 and 12 to 10.
            stock[static_cast<std::size_t>(m.position)] -= m.quantity;
        }
        {
            Archivio archive = ApriArchivio(dir);
            ReadCards(archive, [&](int position, const TSchedaArticolo& card) {
                if (position < static_cast<int>(stock.size()))
                    stock[static_cast<std::size_t>(position)] += WholeStock(card.text(Campo::Giacenza)).value_or(0);
                return true;
            });
            ChiudiArchivio(archive);
        }
        SqliteTransaction transaction(*db);
        SqliteStatement insert(*db, "INSERT INTO movimenti (data, utente, computer, posizione, codice, descrizione, "
                                    "quantita, giacenza_prima, giacenza_dopo, costo_unitario, causale, nota) "
                                    "VALUES (?1, 'mario', 'MAGAZZINO', ?2, ?3, 'articolo', ?4, ?5, ?6, ?7, ?8, '')");
        const std::int64_t start = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).toSecsSinceEpoch();
        for (int i = 0; i < kMovements; ++i) {
            const Planned& m = planned[static_cast<std::size_t>(i)];
            std::int64_t& running = stock[static_cast<std::size_t>(m.position)];
            // At 63 seconds apart, a million rows span about 729 days.
            insert.bind(1, start + std::int64_t{i} * 63)
                .bind(2, m.position)
                .bind(3, QStringLiteral("ART-%1").arg(m.position, 5, 10, QLatin1Char('0')))
                .bind(4, m.quantity)
                .bind(5, running)
                .bind(6, running + m.quantity)
                .bind(7, 10.0 + static_cast<double>(random() % 400) / 10.0)
                .bind(8, m.quantity > 0 ? ReasonSupplierLoad : ReasonSale);
            insert.run();
            running += m.quantity;
        }
        transaction.commit();
        return dir;
    }();
    return folder;
}
