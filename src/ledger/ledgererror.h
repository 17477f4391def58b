#pragma once
#include <QString>
#include <cstdint>
#include <stdexcept>

// Why the movement ledger could not be used. Each kind has its own message for the user.
class LedgerError : public std::runtime_error
{
public:
    enum class Kind
    {
        Inaccessible, // cannot be opened, read or written (rights, disk, a peer holding it too long)
        Damaged,      // the file is not a sound database
        Foreign,      // a database, but not a movement ledger of this program
        Newer,        // a ledger written by a later version of the program
        Disagrees,    // a card's stock is not the one its recorded movements lead to
    };

    LedgerError(Kind kind, const QString& detail);

    Kind kind() const { return m_kind; }
    // The system's or the database's own reason, for the second paragraph of a message.
    const QString& detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};

// What the user is told, in Italian: what is wrong with the ledger and what to do about it.
QString LedgerErrorMessage(const LedgerError& error);

// The disagreement of card position: stored is its stock, recorded the one its movements lead to.
LedgerError StockDisagreement(int position, std::int64_t stored, std::int64_t recorded);

// The reason given when another copy of the program holds the ledger: its lock or its database.
QString LedgerBusyText();
