// velmora-cli on a data server: server-prepara and migra, run as the user runs them.
#include "ledger/ledger.h"
#include "server/serverschema.h"
#include "support/archivebuilder.h"
#include "support/clirun.h"
#include "support/guitest.h"
#include "support/testserver.h"

#include <QTemporaryDir>

namespace {

const QString kServer = QStringLiteral("--server");

// Gives back the whole run, so that one caller can check the messages and another just the exit
// code. The tests that copy data call this first on their new database, before migra.
CliRun prepare(const QString& connection)
{
    return RunVelmoraCli({QStringLiteral("server-prepara"), kServer, connection});
}

// Three cards, two with movements.
struct Folder : CliFolder
{
    Folder()
    {
        // The archive has to exist before the ledger is opened on it, and its three cards before
        // stock is moved on positions 1 and 3. These counts are the "3 schede e 2 movimenti"
        // expected in the tests below.
        ArchiveBuilder().addSamples(3).write(path());
        // A local object, destroyed when the constructor ends, so the ledger is no longer open for
        // writing here when a command is run on the folder.
        Ledger ledger = Ledger::openForWriting(path());
        ledger.moveStock(1, 5, QStringLiteral("Carico da fornitore"), QStringLiteral("bolla 7"));
        ledger.moveStock(3, -2, QStringLiteral("Scarico per vendita"), {});
    }
};

} // namespace

class TestCliServer : public QObject
{
    Q_OBJECT

private slots:
    void preparesOnceAndRefusesANewerLayout();
    void saysWhyItCannotConnect_data();
    void saysWhyItCannotConnect();
    void migratesBothWaysByteForByte();
    void migraRefusesWrongCallsAndHomesWithCards();
    void commandsAnswerTheSameOnBothHomes();
    void aFolderAndAServerTogetherAreAWrongCall();
};

// Preparing is repeatable: the first call creates the layout and names its version, the second
// finds it ready and still exits with 0. A database with a later layout is a failure, exit code 1,
// not a wrong call.
void TestCliServer::preparesOnceAndRefusesANewerLayout()
{
    TestDatabase database;
    CliRun first = prepare(database.connection());
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.output(),
             QStringLiteral("Database del server questo computer preparato (versione %1).\n").arg(ServerSchemaVersion));
    CliRun again = prepare(database.connection());
    QCOMPARE(again.exitCode, 0);
    QVERIFY(again.output().contains(QStringLiteral("è già pronto")));

    TestDatabase newer;
    PgConnection db = newer.connect();
    // Writes a version one above the one this program knows, straight through a connection, since
    // the command itself can't produce a newer layout. It is done on a second database, so the one
    // prepared above plays no part.
    CreateServerVersion(db, ServerSchemaVersion + 1);
    const CliRun refused = prepare(newer.connection());
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.message(),
             QByteArray("velmora-cli: Il server usa una versione più recente di Velmora: aggiornare il programma"));
}

// The two rows differ in exit code: 1 when the setting is valid but no server answers, 2 when the
// setting itself is refused. The second refusal is about the text of the setting, so the host it
// names needn't exist.
void TestCliServer::saysWhyItCannotConnect_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no server") << NoServerConnection() << 1
                               << QStringLiteral("velmora-cli: Impossibile collegarsi al server questo computer: "
                                                 "nessun server PostgreSQL è in esecuzione su questo computer.");
    QTest::newRow("password written") << QStringLiteral("host=magazzino.local password=Segreta99") << 2
                                      << QStringLiteral("velmora-cli: L'impostazione della connessione al server non "
                                                        "è valida: contiene una password, che Velmora non tiene mai "
                                                        "scritta: metterla nel file delle password di PostgreSQL "
                                                        "(~/.pgpass).");
}

void TestCliServer::saysWhyItCannotConnect()
{
    QFETCH(QString, connection);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const CliRun run = prepare(connection);
    QCOMPARE(run.exitCode, exitCode);
    // The message is compared whole, which also shows that it doesn't repeat the password it
    // complains about.
    QCOMPARE(QString::fromUtf8(run.message()), message);
    QVERIFY(run.output().isEmpty());
}

// A round trip: folder to server, then server to a second, empty folder. The first folder is kept
// as the reference for the result, so data lost or altered in either direction shows up in the
// last comparison.
void TestCliServer::migratesBothWaysByteForByte()
{
    TestDatabase database;
    // The copy needs the tables that server-prepara creates, so a failure here is caught before it
    // could look like a fault of migra.
    QCOMPARE(prepare(database.connection()).exitCode, 0);
    Folder data;
    const CliRun up = RunVelmoraCli(
        {QStringLiteral("migra"), QStringLiteral("--cartella"), data.path(), kServer, database.connection()});
    QCOMPARE(up.exitCode, 0);
    QCOMPARE(up.output(), QStringLiteral("Copiati sul server questo computer: 3 schede e 2 movimenti dalla cartella "
                                         "%1; copia verificata.\n")
                              .arg(data.path()));

    // A plain CliFolder, without the sample cards: migra refuses a destination folder that already
    // holds an archive.
    CliFolder back;
    const CliRun down = RunVelmoraCli(
        {QStringLiteral("migra"), kServer, database.connection(), QStringLiteral("--verso-cartella"), back.path()});
    QCOMPARE(down.exitCode, 0);
    QCOMPARE(down.output(), QStringLiteral("Copiati nella cartella %1: 3 schede e 2 movimenti dal server questo "
                                           "computer; copia verificata.\n")
                                .arg(back.path()));
    // This covers the archive file alone. The movements are checked afterwards, through the
    // command that lists them.
    QCOMPARE(back.bytes(QStringLiteral("Schedario_Articoli.edb")),
             data.bytes(QStringLiteral("Schedario_Articoli.edb")));
    // The copied folder is used as any other: its movements are there.
    const CliRun movements = back.runHere({QStringLiteral("movimenti")});
    QCOMPARE(movements.exitCode, 0);
    QVERIFY(movements.output().contains(QStringLiteral("nota: bolla 7")));
    // Both movements must have come back, not just the one whose note is looked for above.
    QVERIFY(movements.output().endsWith(QStringLiteral("Movimenti: 2\n")));
}

// Two kinds of refusal: a call that makes no sense exits with 2, a sensible call whose destination
// already holds data exits with 1. In the second kind the destination must stay as it was.
void TestCliServer::migraRefusesWrongCallsAndHomesWithCards()
{
    TestDatabase database;
    QCOMPARE(prepare(database.connection()).exitCode, 0);
    Folder data;
    const QString migra = QStringLiteral("migra");
    const QString folder = QStringLiteral("--cartella");
    const QString toFolder = QStringLiteral("--verso-cartella");
    // Bound by reference: should connection() return a temporary, its life is extended to the end
    // of this function, so the later calls can use it.
    const QString& server = database.connection();

    // Which way is not said, or said twice; no server.
    QCOMPARE(RunVelmoraCli({migra, kServer, server}).exitCode, 2);
    QCOMPARE(RunVelmoraCli({migra, folder, data.path(), kServer, server, toFolder, data.path()}).exitCode, 2);
    QCOMPARE(RunVelmoraCli({migra, folder, data.path()}).exitCode, 2);

    // This copy also proves that the wrong calls above left the server empty: had one of them
    // copied cards, this would be refused as the next call is.
    QCOMPARE(RunVelmoraCli({migra, folder, data.path(), kServer, server}).exitCode, 0);
    const CliRun twice = RunVelmoraCli({migra, folder, data.path(), kServer, server});
    QCOMPARE(twice.exitCode, 1);
    QVERIFY2(twice.message().contains("contiene già 3 schede e 2 movimenti"), twice.message().constData());

    // Read before the refused copy, to be compared with the file after it. The server holds three
    // cards by now, so the refusal comes from the destination and not from an empty source.
    const QByteArray archive = data.bytes(QStringLiteral("Schedario_Articoli.edb"));
    const CliRun intoCards = RunVelmoraCli({migra, kServer, server, toFolder, data.path()});
    QCOMPARE(intoCards.exitCode, 1);
    QVERIFY2(intoCards.message().contains("contiene già un archivio"), intoCards.message().constData());
    QCOMPARE(data.bytes(QStringLiteral("Schedario_Articoli.edb")), archive);
}

// The same data in a folder and on a server: each command, given the same call, answers the same
// in both homes.
void TestCliServer::commandsAnswerTheSameOnBothHomes()
{
    TestDatabase database;
    QCOMPARE(prepare(database.connection()).exitCode, 0);
    Folder data;
    // Folder and server must start from the same data, and migra is what makes them equal. Without
    // this copy the comparisons below would mean nothing.
    QCOMPARE(RunVelmoraCli(
                 {QStringLiteral("migra"), QStringLiteral("--cartella"), data.path(), kServer, database.connection()})
                 .exitCode,
             0);
    // The two ways to name a home, added at the end of each call, so that the rest of the
    // arguments is identical.
    const QStringList inFolder{QStringLiteral("--cartella"), data.path()};
    const QStringList onServer{kServer, database.connection()};
    // Good and bad calls are mixed, because refusals must agree too. The archive has three cards,
    // so positions 4, 7 and 9 are past the end, and 99999999999 is beyond a 32-bit integer. The
    // list "3,1-2,3" joins single positions, a range and a repeat. Order matters: some calls add
    // movements that later ones can report.
    const QList<QStringList> calls{
        {QStringLiteral("movimento"), QStringLiteral("--posizione"), QStringLiteral("2"), QStringLiteral("--quantita"),
         QStringLiteral("4"), QStringLiteral("--nota"), QStringLiteral("bolla 9")},
        {QStringLiteral("movimento"), QStringLiteral("--posizione"), QStringLiteral("2"), QStringLiteral("--quantita"),
         QStringLiteral("-30")},
        {QStringLiteral("movimento"), QStringLiteral("--posizione"), QStringLiteral("4"), QStringLiteral("--quantita"),
         QStringLiteral("1")},
        {QStringLiteral("movimento"), QStringLiteral("--posizione"), QStringLiteral("2"), QStringLiteral("--quantita"),
         QStringLiteral("99999999999")},
        {QStringLiteral("rettifica"), QStringLiteral("--posizione"), QStringLiteral("1"), QStringLiteral("--causa"),
         QStringLiteral("conta")},
        {QStringLiteral("inventario")},
        {QStringLiteral("inventario"), QStringLiteral("--al"), QStringLiteral("01/01/2020")},
        {QStringLiteral("movimenti"), QStringLiteral("--posizione"), QStringLiteral("9")},
        {QStringLiteral("trova"), QStringLiteral("--scansione"),
         QStringLiteral(" Smerigliatrice Einhell TE-AG, articolo n. 2 — più leggero, impugnatura ergonomica ")},
        {QStringLiteral("trova"), QStringLiteral("--scansione"), QStringLiteral("nessuna")},
        {QStringLiteral("scheda"), QStringLiteral("--posizione"), QStringLiteral("7"), QStringLiteral("--pdf"),
         data.file(QStringLiteral("scheda.pdf"))},
        {QStringLiteral("etichette"), QStringLiteral("--posizioni"), QStringLiteral("3,1-2,3"), QStringLiteral("--pdf"),
         data.file(QStringLiteral("etichette.pdf")), QStringLiteral("--scostamento-x"), QStringLiteral("0"),
         QStringLiteral("--scostamento-y"), QStringLiteral("0")},
        {QStringLiteral("etichette"), QStringLiteral("--posizioni"), QStringLiteral("2,9"), QStringLiteral("--pdf"),
         data.file(QStringLiteral("etichette.pdf")), QStringLiteral("--scostamento-x"), QStringLiteral("0"),
         QStringLiteral("--scostamento-y"), QStringLiteral("0")},
    };
    // Each call runs on both homes before the next one starts, so their contents stay in step.
    // Running a call on one side alone would make the later answers differ.
    for (const QStringList& call : calls) {
        const CliRun folder = RunVelmoraCli(call + inFolder);
        const CliRun server = RunVelmoraCli(call + onServer);
        // Exit code, standard output and message are compared, not success. The PDF calls give
        // both homes the same path, so a path in an answer can't make a difference, but the PDF
        // files themselves aren't compared here.
        QVERIFY2(folder.exitCode == server.exitCode && folder.out == server.out && folder.message() == server.message(),
                 qPrintable(call.join(u' ') + QStringLiteral("\ncartella (%1): %2%3\nserver (%4): %5%6")
                                                  .arg(folder.exitCode)
                                                  .arg(folder.output(), QString::fromUtf8(folder.message()))
                                                  .arg(server.exitCode)
                                                  .arg(server.output(), QString::fromUtf8(server.message()))));
    }
    const CliRun listed = RunVelmoraCli(QStringList{QStringLiteral("movimenti")} + onServer);
    QCOMPARE(listed.exitCode, 0);
    QVERIFY(listed.output().contains(QStringLiteral("nota: bolla 9")));
    // Two movements came with the copy and two were added by the calls above: 2 + 2 = 4.
    QVERIFY(listed.output().endsWith(QStringLiteral("Movimenti: 4\n")));

    // The exports of both homes hold the same bytes; a card's print comes from the server's card.
    for (const QString& name : {QStringLiteral("schede.csv"), QStringLiteral("schede.xls")}) {
        // The two exports get different prefixes in the same folder, so that the second doesn't
        // overwrite the first and both can be read at the end of the loop.
        QCOMPARE(RunVelmoraCli(QStringList{QStringLiteral("esporta"), data.file(QStringLiteral("cartella-") + name)} +
                               inFolder)
                     .output(),
                 QStringLiteral("Schede esportate: 3\n"));
        QCOMPARE(RunVelmoraCli(QStringList{QStringLiteral("esporta"), data.file(QStringLiteral("server-") + name)} +
                               onServer)
                     .output(),
                 QStringLiteral("Schede esportate: 3\n"));
        QCOMPARE(data.bytes(QStringLiteral("server-") + name), data.bytes(QStringLiteral("cartella-") + name));
    }
    // A file name not used by the calls above, so the PDF found afterwards can only come from this
    // run.
    const CliRun printed =
        RunVelmoraCli(QStringList{QStringLiteral("scheda"), QStringLiteral("--posizione"), QStringLiteral("2"),
                                  QStringLiteral("--pdf"), data.file(QStringLiteral("server.pdf"))} +
                      onServer);
    QCOMPARE(printed.exitCode, 0);
    QVERIFY(data.bytes(QStringLiteral("server.pdf")).startsWith("%PDF"));
}

void TestCliServer::aFolderAndAServerTogetherAreAWrongCall()
{
    Folder data;
    const CliRun both = RunVelmoraCli(
        {QStringLiteral("movimenti"), QStringLiteral("--cartella"), data.path(), kServer, NoServerConnection()});
    // The server given here can't be reached, yet the exit code is 2 and not 1: the clash of
    // options is reported instead of a failed connection.
    QCOMPARE(both.exitCode, 2);
    QVERIFY2(both.message().contains("--cartella e --server non vanno insieme"), both.message().constData());
    const CliRun unreachable =
        RunVelmoraCli({QStringLiteral("movimento"), kServer, NoServerConnection(), QStringLiteral("--posizione"),
                       QStringLiteral("1"), QStringLiteral("--quantita"), QStringLiteral("1")});
    // The same unreachable server without a folder: the call is now well formed, so the failure is
    // one of connection and exits with 1.
    QCOMPARE(unreachable.exitCode, 1);
    QVERIFY(unreachable.message().startsWith("velmora-cli: Impossibile collegarsi al server questo computer"));
}

VELMORA_GUI_TEST_MAIN(TestCliServer)
#include "test_cli_server.moc"
