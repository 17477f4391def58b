/*
 * Checks a program folder's ledger against its card archive and gathers each mismatch as a line of
 * text. Opening the ledger comes first; three direct SQLite queries then look at the file itself.
 * The movements are grouped by card position and replayed over the starting stock while the
 * archive is read in order. Whatever is left in the groups at the end belongs to no card.
 */
#include "support/ledgeragreement.h"

#include "archive/archivio.h"
#include "archive/stockchange.h"
#include "ledger/ledger.h"
#include "support/sqlitetext.h"

#include <map>

QStringList LedgerDisagreements(const QString& folder, const std::vector<std::int64_t>& startStock)
{
    QStringList problems;
    const Ledger ledger = Ledger::openForWriting(folder);
    const QString path = Ledger::path(folder);
    // A query that fails gives an empty text, which differs from "ok" and from "0", so it is
    // reported too.
    if (const QString check = SqliteText(path, "PRAGMA integrity_check"); check != QStringLiteral("ok"))
        problems << QStringLiteral("integrity_check: %1").arg(check);
    if (const QString pending = SqliteText(path, "SELECT count(*) FROM movimenti WHERE in_sospeso = 1");
        pending != QStringLiteral("0"))
        problems << QStringLiteral("pending movements: %1").arg(pending);
    if (const QString marks = SqliteText(path, "SELECT count(*) FROM accodamenti"); marks != QStringLiteral("0"))
        problems << QStringLiteral("batches of new cards left unsettled: %1").arg(marks);
    // Every movement at once, oldest first, by card: a query per card would be slow on a large archive.
    std::map<int, std::vector<Movement>> byCard;
    for (Movement& m : ledger.movements({}))
        byCard[m.position].push_back(std::move(m));
    Archivio archive = ApriArchivio(folder);
    ReadCards(archive, [&](int position, const TSchedaArticolo& card) {
        // Positions count from 1: card 1 takes startStock[0].
        const auto index = static_cast<std::size_t>(position - 1);
        std::int64_t stock = index < startStock.size() ? startStock[index] : 0;
        for (const Movement& m : byCard[position]) {
            if (m.stockBefore != stock || m.stockAfter != stock + m.quantity)
                problems << QStringLiteral("card %1: movement %2 goes from %3 to %4, the stock was %5")
                                .arg(position)
                                .arg(m.id)
                                .arg(m.stockBefore)
                                .arg(m.stockAfter)
                                .arg(stock);
            // From a stock of 10, a movement of -3 must read 10 to 7. The sum follows the
            // quantity, not the recorded stockAfter, so a wrong stockAfter does not shift what the
            // next movement is compared with.
            stock += m.quantity;
        }
        if (WholeStock(card.text(Campo::Giacenza)) != stock)
            problems << QStringLiteral("card %1: stock %2, movements make %3")
                            .arg(position)
                            .arg(card.text(Campo::Giacenza))
                            .arg(stock);
        // This also removes the empty entry that byCard[position] makes for a card without
        // movements.
        byCard.erase(position);
        return true;
    });
    for (const auto& [position, movements] : byCard)
        problems << QStringLiteral("%1 movements of card %2, which is not in the archive")
                        .arg(movements.size())
                        .arg(position);
    return problems;
}
