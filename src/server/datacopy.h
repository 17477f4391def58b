#pragma once
#include "archive/schedaarticolo.h"
#include "ledger/movement.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>
#include <vector>

class PgConnection;

// Copying the data between the two homes: a program folder (archive and ledger) and a server
// database. Each copy goes only into a home without cards, and is checked once written, against
// what was read: the number of cards, every card's bytes, the number of movements, every
// movement, and each card's stock against its last movement.

// Every card and every movement of one home, as read at one moment.
struct HomeData
{
    std::vector<TSchedaArticolo> cards; // position p at index p - 1
    std::vector<Movement> movements;    // oldest first
};

// The folder's data under the writers' lock, after settling what a killed copy left pending.
// Throws LedgerError or ArchivioError.
HomeData ReadFolderData(const QString& folder);
// The server's data in one snapshot (a read-only transaction of its own). Throws ServerError.
HomeData ReadServerData(PgConnection& connection);

// The differences between data and a copy of them, one line each; empty when the copy is whole.
QStringList CopyDifferences(const HomeData& source, const HomeData& copy);
// The cards whose stock is not the one their last movement left, and movements of positions
// that hold no card, one line each.
QStringList StockDisagreements(const HomeData& data);

// A copy that was not made (the target holds cards, the source disagrees with itself) or did not
// come out whole; lines list what was found. Nothing was changed when it is thrown before the
// data were written; see the message.
class DataCopyFailed : public std::runtime_error
{
public:
    DataCopyFailed(QString message, QStringList lines = {})
        : std::runtime_error(message.toStdString()), m_message(std::move(message)), m_lines(std::move(lines))
    {}
    const QString& message() const { return m_message; }
    const QStringList& lines() const { return m_lines; }

private:
    QString m_message;
    QStringList m_lines;
};

struct CopyReport
{
    int cards = 0;
    std::int64_t movements = 0;
};

// Copies the folder's cards and movements into a server database prepared for this version
// that holds no card, in one transaction checked before it commits: a failure leaves the server
// without any of it. Throws DataCopyFailed, ServerError, LedgerError, ArchivioError.
CopyReport CopyFolderToServer(const QString& folder, PgConnection& connection);

// Copies the server's cards and movements into a folder without an archive (or with an empty
// one) and without movements: the ledger is written beside its final name, the archive put in
// place whole, then the ledger; then the folder is read again and checked. Throws
// DataCopyFailed, ServerError, LedgerError, ArchivioError.
CopyReport CopyServerToFolder(PgConnection& connection, const QString& folder);
