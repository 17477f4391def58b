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

    // Why an inaccessible ledger could not be used, for the sentence the user reads.
    enum class Cause
    {
        Other,
        Busy,      // another copy of the program holds it
        Importing, // another copy's import holds it: the detail says whose and since when
        DiskFull,  // no room left on the disk (or under the file-size limit)
        Denied,    // no right to read or write it, or a read-only disk
    };

    LedgerError(Kind kind, const QString& detail, Cause cause = Cause::Other, const QString& diagnostic = {});

    Kind kind() const { return m_kind; }
    Cause cause() const { return m_cause; }
    // The system's or the database's own reason in Italian, for the user's message.
    const QString& detail() const { return m_detail; }
    // What only the problem log shows: the failed statement, the database's and the system's codes.
    const QString& diagnostic() const { return m_diagnostic; }

private:
    Kind m_kind;
    Cause m_cause;
    QString m_detail;
    QString m_diagnostic;
};

// What the user is told, in Italian: what is wrong with the ledger and what to do about it, one
// sentence for each cause; the error's diagnostic goes to the problem log meanwhile.
QString LedgerErrorMessage(const LedgerError& error);

// The disagreement of card position: stored is its stock, recorded the one its movements lead to.
LedgerError StockDisagreement(int position, std::int64_t stored, std::int64_t recorded);

// The reason given when another copy of the program holds the ledger: its lock or its database.
QString LedgerBusyText();
