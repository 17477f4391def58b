#pragma once

class PgConnection;

// The layout of the program's data on the server: the tables of the schema "velmora", with its
// version in velmora.versione. Each version is reached from the one before by a step of its own,
// run in one transaction, so a database of any earlier version is brought up to date in order.
inline constexpr int ServerSchemaVersion = 2;

// Creates the layout in a database without it, or brings an older one up to date, in one
// transaction per step, all under a lock of its own (a second copy preparing at once waits, then
// finds the layout up to date).
// Returns the version the database had (0: it had none). Throws ServerError: Newer for a layout
// of a later version, Foreign for a schema "velmora" that is not the program's.
int PrepareServer(PgConnection& connection);

// Checks that the database holds the layout of this version, as every use of the data does
// first. Throws ServerError: NotPrepared, Older, Newer or Foreign.
void CheckServerSchema(PgConnection& connection);

// The database's layout version; 0 when it has none. Throws ServerError (Foreign).
int ServerSchemaVersionOf(PgConnection& connection);

// Writes the layout of an earlier version into a database without one, as that version made
// it, so that the tests can prove the steps from it.
void CreateServerVersion(PgConnection& connection, int version);
