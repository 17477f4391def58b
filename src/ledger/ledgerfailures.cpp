/*
 * Runs a piece of work and turns two types of exception into a warning and a false result; an
 * exception of another type passes on to the caller.
 */
#include "ledger/ledgerfailures.h"
#include "archive/archivio.h"
#include "ledger/ledgererror.h"
#include "platform/messages.h"

bool SayingLedgerFailures(Messages& messages, QWidget* parent, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const LedgerError& error) {
        messages.warning(parent, QStringLiteral("Registro movimenti non disponibile"), LedgerErrorMessage(error));
    } catch (const ArchivioError& error) {
        messages.warning(parent, QStringLiteral("Archivio inaccessibile"), ArchiveErrorMessage(error));
    }
    return false;
}
