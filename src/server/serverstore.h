#pragma once
#include "ledger/datastore.h"
#include "server/serveraddress.h"

#include <memory>

// The server as a home of the data (see DataStore): connects within the address's timeout,
// checks that the database holds this version's layout, and connects again at the next action
// after the connection broke. A card's row version grows with every write of it: a save merges
// with the card it reads and writes only while the row is still at the version it read,
// otherwise it reads and merges again, then holding the row. Throws ServerError.
std::unique_ptr<DataStore> OpenServerStore(const ServerAddress& address, const QString& password = {});
