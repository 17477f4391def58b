#pragma once

class SqliteDb;

// The ledger's layout version (PRAGMA user_version) and its mark (PRAGMA application_id).
inline constexpr int LedgerSchemaVersion = 5;
inline constexpr int LedgerApplicationId = 0x564C4D56; // "VLMV"

// Checks that the file is a movement ledger this program can use and sets the connection up:
// rollback journal, foreign keys, full sync. With upgrade, a new file gets the layout and an
// older one is brought up to date, one version at a time. Throws LedgerError (Foreign, Newer,
// Damaged, Inaccessible); a file that is not a ledger is never written.
void PrepareLedger(SqliteDb& db, bool upgrade);

// The file's layout version; 0 for an empty database.
int LedgerVersion(SqliteDb& db);
// Whether marks carry the first id of their batch's movements (version 4 on): a reader may
// meet an older layout it does not bring up to date.
bool MarksHaveFirstMovement(SqliteDb& db);
// Whether the file holds stocktakes (version 5 on): a reader may meet an older layout.
bool HasStocktakes(SqliteDb& db);

// Writes the layout of an older version into an empty database, as that version stored it, so
// the tests can prove the steps from it.
void CreateLedgerVersion(SqliteDb& db, int version);
