#pragma once
#include <functional>

class Messages;
class QWidget;

// Runs work that reads or writes the ledger and the archive; a LedgerError or an ArchivioError
// it throws is said to the user in the windows' words ("Registro movimenti non disponibile",
// "Archivio inaccessibile"), over parent. False when work failed so.
bool SayingLedgerFailures(Messages& messages, QWidget* parent, const std::function<void()>& work);
