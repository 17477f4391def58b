#include "ledger/ledgerschema.h"
#include "ledger/movement.h"
#include "ledger/sqlitedb.h"

namespace {

std::int64_t pragmaValue(SqliteDb& db, const char* sql)
{
    SqliteStatement statement(db, sql);
    return statement.step() ? statement.integer(0) : 0;
}

// Version 1: the reasons and the movements.
void createVersion1(SqliteDb& db)
{
    db.exec("CREATE TABLE causali ("
            "  nome TEXT PRIMARY KEY NOT NULL"
            ") WITHOUT ROWID;"
            "CREATE TABLE movimenti ("
            "  id INTEGER PRIMARY KEY,"
            "  data INTEGER NOT NULL," // seconds since 1970-01-01 UTC
            "  utente TEXT NOT NULL,"
            "  computer TEXT NOT NULL,"
            "  posizione INTEGER NOT NULL," // 1-based card position; 0 while a new card is pending
            "  codice TEXT NOT NULL,"
            "  descrizione TEXT NOT NULL,"
            "  quantita INTEGER NOT NULL,"
            "  giacenza_prima INTEGER NOT NULL,"
            "  giacenza_dopo INTEGER NOT NULL,"
            "  costo_unitario REAL,"
            "  causale TEXT NOT NULL REFERENCES causali(nome),"
            "  nota TEXT NOT NULL"
            ");"
            "CREATE INDEX movimenti_scheda ON movimenti(posizione, id);"
            "CREATE INDEX movimenti_data ON movimenti(data);");
    SqliteStatement insert(db, "INSERT OR IGNORE INTO causali(nome) VALUES (?1)");
    for (const QString& reason : StockReasons())
        insert.bind(1, reason).run();
}

// Version 2: pending movements. A save stores its movements pending with what the card will
// look like (impronta: a hash of its bytes), writes the card, then confirms them.
void upgradeToVersion2(SqliteDb& db)
{
    db.exec("ALTER TABLE movimenti ADD COLUMN in_sospeso INTEGER NOT NULL DEFAULT 0;"
            "ALTER TABLE movimenti ADD COLUMN scheda_n INTEGER;"     // the card's place in its save
            "ALTER TABLE movimenti ADD COLUMN schede_prima INTEGER;" // cards in the archive before a new card
            "ALTER TABLE movimenti ADD COLUMN impronta INTEGER;"
            "CREATE INDEX movimenti_sospesi ON movimenti(id) WHERE in_sospeso = 1;");
}

// Version 3: batches appending new cards. A batch marks where its new cards begin before it
// writes the first of them; their movements are derived from the cards once they are all
// written, and the mark deleted in the same commit. A mark found under the ledger's lock
// belongs to a batch that died: its movements are derived from the cards the archive holds.
void upgradeToVersion3(SqliteDb& db)
{
    db.exec("CREATE TABLE accodamenti ("
            "  id INTEGER PRIMARY KEY,"
            "  dopo_scheda INTEGER NOT NULL," // cards in the archive before the batch
            "  data INTEGER NOT NULL,"
            "  utente TEXT NOT NULL,"
            "  computer TEXT NOT NULL,"
            "  causale TEXT NOT NULL REFERENCES causali(nome),"
            "  nota TEXT NOT NULL"
            ");");
}

// Version 4: a batch is undone whole when it dies. Its mark is stored before its first card is
// written, whether it appends or not, with the first movement id it may use (its movements
// are those from there on), and the cards it overwrites are kept as they were (the bytes
// of a partial card at the archive's end too, at the position after the last whole card), so
// that the next copy can put the archive back as it was and drop the batch's movements.
void upgradeToVersion4(SqliteDb& db)
{
    db.exec("ALTER TABLE accodamenti ADD COLUMN primo_movimento INTEGER;" // null: a mark of version 3
            "CREATE TABLE schede_sostituite ("
            "  accodamento INTEGER NOT NULL," // the id of the mark
            "  posizione INTEGER NOT NULL,"
            "  scheda BLOB NOT NULL,"
            "  PRIMARY KEY (accodamento, posizione)"
            ") WITHOUT ROWID;");
}

// Version 5: stocktakes. A count covers cards (a card in at most one open count) and keeps
// each counted figure as it is entered; its revision grows with every entry, so a closing
// that read the figures can tell whether one came in since. Closing stores, for each card, what
// the record prints: the expected stock, the unit cost and the card's texts at that moment.
void upgradeToVersion5(SqliteDb& db)
{
    db.exec("CREATE TABLE conteggi ("
            "  numero INTEGER PRIMARY KEY,"
            "  data INTEGER NOT NULL," // the moment counted, seconds since 1970-01-01 UTC
            "  descrizione TEXT NOT NULL,"
            "  collocazione TEXT NOT NULL," // the cards' filter, each empty for any
            "  tipologia TEXT NOT NULL,"
            "  marca TEXT NOT NULL,"
            "  fornitore TEXT NOT NULL,"
            "  ripetuti INTEGER NOT NULL DEFAULT 0," // a card counted again: 0 not asked, 1 added, 2 replaced
            "  revisione INTEGER NOT NULL DEFAULT 0,"
            "  creato INTEGER NOT NULL,"
            "  utente TEXT NOT NULL,"
            "  computer TEXT NOT NULL,"
            "  chiuso INTEGER," // when it was closed; null while open
            "  chiuso_da TEXT,"
            "  non_contati_a_zero INTEGER"
            ");"
            "CREATE TABLE conteggio_schede ("
            "  conteggio INTEGER NOT NULL REFERENCES conteggi(numero),"
            "  posizione INTEGER NOT NULL,"
            "  aperto INTEGER NOT NULL DEFAULT 1,"
            "  contato INTEGER," // null: not counted yet
            "  atteso INTEGER,"  // from here on, stored at closing
            "  costo_unitario REAL,"
            "  costo_medio INTEGER,"
            "  codice TEXT,"
            "  descrizione TEXT,"
            "  um TEXT,"
            "  collocazione TEXT,"
            "  PRIMARY KEY (conteggio, posizione)"
            ") WITHOUT ROWID;"
            "CREATE UNIQUE INDEX conteggio_schede_aperte ON conteggio_schede(posizione) WHERE aperto = 1;");
}

using Step = void (*)(SqliteDb&);
// steps[v] brings version v to version v + 1.
constexpr Step kSteps[] = {createVersion1, upgradeToVersion2, upgradeToVersion3, upgradeToVersion4, upgradeToVersion5};
static_assert(std::size(kSteps) == LedgerSchemaVersion);

// PRAGMA takes no bound parameter; the value is a number of the program, never outside text.
void setPragma(SqliteDb& db, const char* name, int value)
{
    const QByteArray sql = QByteArray("PRAGMA ") + name + " = " + QByteArray::number(value);
    db.exec(sql.constData());
}

void upgradeFrom(SqliteDb& db, int version)
{
    while (version < LedgerSchemaVersion) {
        SqliteTransaction transaction(db);
        // Another copy of the program may have done this step meanwhile.
        version = static_cast<int>(pragmaValue(db, "PRAGMA user_version"));
        if (version >= LedgerSchemaVersion)
            break;
        if (version == 0)
            setPragma(db, "application_id", LedgerApplicationId);
        kSteps[version](db);
        setPragma(db, "user_version", version + 1);
        transaction.commit();
        ++version;
    }
}

} // namespace

void PrepareLedger(SqliteDb& db, bool upgrade)
{
    // Nothing is written before the file is known to be a ledger (or empty). The three are read
    // in one statement, so at one moment: another copy may be creating the ledger right now.
    // The statement ends here: a read left open would keep this copy from writing.
    std::int64_t applicationId = 0;
    int version = 0;
    bool empty = false;
    {
        SqliteStatement identity(db, "SELECT (SELECT application_id FROM pragma_application_id), "
                                     "(SELECT user_version FROM pragma_user_version), "
                                     "(SELECT count(*) FROM sqlite_schema)");
        identity.step();
        applicationId = identity.integer(0);
        version = static_cast<int>(identity.integer(1));
        empty = applicationId == 0 && version == 0 && identity.integer(2) == 0;
    }
    if (!empty && applicationId != LedgerApplicationId)
        throw LedgerError(LedgerError::Kind::Foreign, QStringLiteral("application_id %1").arg(applicationId));
    if (version > LedgerSchemaVersion)
        throw LedgerError(LedgerError::Kind::Newer, QStringLiteral("versione %1").arg(version));

    db.exec("PRAGMA foreign_keys = ON");
    if (db.readOnly()) {
        // Version 3 is read as it is: what version 4 adds only a writer uses.
        if (version < 3 && !empty)
            throw LedgerError(LedgerError::Kind::Inaccessible,
                              QStringLiteral("il registro va aggiornato ma il file non permette la scrittura"),
                              LedgerError::Cause::Denied);
        return;
    }
    // A rollback journal, not a write-ahead log: the folder may be shared over a network.
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("PRAGMA synchronous = FULL");
    if (version < LedgerSchemaVersion) {
        if (!upgrade && empty)
            return;
        upgradeFrom(db, version);
    }
}

int LedgerVersion(SqliteDb& db)
{
    return static_cast<int>(pragmaValue(db, "PRAGMA user_version"));
}

bool MarksHaveFirstMovement(SqliteDb& db)
{
    return LedgerVersion(db) >= 4;
}

bool HasStocktakes(SqliteDb& db)
{
    return LedgerVersion(db) >= 5;
}

void CreateLedgerVersion(SqliteDb& db, int version)
{
    SqliteTransaction transaction(db);
    setPragma(db, "application_id", LedgerApplicationId);
    for (int step = 0; step < version && step < LedgerSchemaVersion; ++step)
        kSteps[step](db);
    setPragma(db, "user_version", version);
    transaction.commit();
}
