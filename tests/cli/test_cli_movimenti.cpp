/*
 * Runs the velmora-cli commands that move stock, correct it, list movements and value the
 * inventory, and compares their output with the archive and the ledger on disk. A test fills a new
 * folder with cards, may add movements through Ledger itself, runs the program as a separate
 * process and then opens the files again to see what was written. Exit codes follow one scheme
 * here: 0 for success, 2 for input that is refused, 1 for a failure of the files or a disagreement
 * between them. Ledger and Archivio objects used for preparation are gone before the program
 * starts.
 */
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "support/archivebuilder.h"
#include "support/clirun.h"
#include "support/faultchild.h"
#include "support/guitest.h"
#include "support/sqlitetext.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Two cards: VITE-M6 with 10 at 0,50 and DADO-M6 with 4 at 0,20.
struct Folder : CliFolder
{
    // Each Valore agrees with stock times cost (10 x 0,50 = 5,00 and 4 x 0,20 = 0,80), and later
    // totals rest on these figures. No ledger is made here, so a test can tell whether a command
    // created one.
    Folder()
    {
        ArchiveBuilder()
            .add(ArchiveBuilder::card({{Campo::Codice, QStringLiteral("VITE-M6")},
                                       {Campo::Giacenza, QStringLiteral("10")},
                                       {Campo::Costo, QStringLiteral("0,50")},
                                       {Campo::Valore, QStringLiteral("5,00")}}))
            .add(ArchiveBuilder::card({{Campo::Codice, QStringLiteral("DADO-M6")},
                                       {Campo::Giacenza, QStringLiteral("4")},
                                       {Campo::Costo, QStringLiteral("0,20")},
                                       {Campo::Valore, QStringLiteral("0,80")}}))
            .write(path());
    }
    // Opens the archive anew on each call, so the card returned is the one on disk after the last
    // run. Positions count from 1: card(1) is VITE-M6.
    TSchedaArticolo card(int p) const
    {
        Archivio a = ApriArchivio(path());
        return LeggiScheda(a, p);
    }
};

// An import killed after it marked its new cards and wrote one, before their movements were
// made; false when it did not get that far.
bool KillImportPartWay(const QString& folder)
{
    // The work is done in a child process because it must die in the middle: the test itself goes
    // on and finds the folder as the child left it.
    FaultChild import([&] {
        Ledger ledger = Ledger::openForWriting(folder);
        LedgerBatch movements = ledger.beginBatch(LedgerBatch::ImportNote);
        Archivio archive = ApriArchivio(folder);
        ArchiveBatch cards(archive);
        const TSchedaArticolo card =
            ArchiveBuilder::card({{Campo::Codice, QStringLiteral("RONDELLA")}, {Campo::Giacenza, QStringLiteral("7")}});
        movements.write({{card, 0, {}}}, cards);
        // SIGKILL cannot be caught, so no destructor runs and neither batch is finished or rolled
        // back by the child. The return after it is reached only if the signal did not end the
        // process, and the caller then gets false.
        raise(SIGKILL);
        return 1;
    });
    return import.wait().killed();
}

// Runs velmora-cli as a user who may read the folder and its files but write none of them:
// another account when the test runs as the administrator (who may write anything), else this
// one with the write permissions taken away. Without archiveReadable, that user may not even
// read the archive. "{out}" in the arguments is a folder that user may write. Exit code 77: the
// account could not be changed, or may not run the program where it was built.
CliRun RunWhereOnlyReading(const CliFolder& folder, QStringList args, bool archiveReadable = true)
{
    const QFileDevice::Permissions read = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QFileDevice::Permissions write = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const QStringList files = {PercorsoArchivio(folder.path()), Ledger::path(folder.path())};
    for (const QString& file : files)
        QFile::setPermissions(file, read);
    if (!archiveReadable)
        QFile::setPermissions(PercorsoArchivio(folder.path()), QFileDevice::ReadOwner);
    // The folder loses its write permission too: read-only files alone would not stop the program
    // from creating, renaming or deleting files beside them.
    QFile::setPermissions(folder.path(), read | enter);
    // QTemporaryDir makes a folder for its owner alone, so it is opened to the other account. It
    // is removed when this function returns: a caller cannot look at the files written to {out},
    // just at the result of the run.
    QTemporaryDir out;
    QFile::setPermissions(out.path(), read | enter | write);
    for (QString& arg : args)
        arg.replace(QStringLiteral("{out}"), out.path() + QLatin1Char('/'));
    QProcess process;
    // The modifier runs in the child between fork and exec, so the change of account touches the
    // program about to start and not the test. _exit leaves at once, without the exit handlers and
    // unflushed buffers the child inherited from the test.
    process.setChildProcessModifier([] {
        if (!BecomeAnotherUser())
            _exit(77);
    });
    args << QStringLiteral("--cartella") << folder.path();
    process.start(QStringLiteral(VELMORA_CLI), args);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(120000);
    // exitStatus also says NormalExit for a process that has not ended, so the wait must have
    // succeeded as well.
    const bool exited = finished && process.exitStatus() == QProcess::NormalExit;
    // The owner gets the write permission back before either return, because without it on the
    // folder its files could not be deleted at the end.
    QFile::setPermissions(folder.path(), read | enter | QFileDevice::WriteOwner);
    for (const QString& file : files)
        QFile::setPermissions(file, read | QFileDevice::WriteOwner);
    // A program that could not be executed at all counts as 77 too, so the test is skipped rather
    // than failed.
    if (process.error() == QProcess::FailedToStart)
        return {77, {}, {}};
    // -1 stands for a crash or for a run longer than two minutes, and matches no exit code a test
    // expects.
    return {exited ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

// Qt Test calls a function ending in _data first and then runs its partner once for each row, so
// each row starts from a new folder.
class TestCliMovimenti : public QObject
{
    Q_OBJECT
private slots:
    void movimentoChangesTheCardAndRecordsIt();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void aFigureTheCardCannotHoldIsRefused_data();
    void aFigureTheCardCannotHoldIsRefused();
    void aSecondInitialStockIsRefused();
    void controlCharactersNeverReachTheTerminal();
    void aLedgerFailureSaysItsCause_data();
    void aLedgerFailureSaysItsCause();
    void movimentiListsAndExportsAPeriod();
    void inventarioAtADate();
    void inventarioCsvKeepsEachLineInOneCell();
    void aDisagreementIsSaidAndItsDifferenceRecorded();
    void aCopyThatMayOnlyReadReadsAndWritesNothing_data();
    void aCopyThatMayOnlyReadReadsAndWritesNothing();
    void anArchiveThatCannotBeReadIsNoEmptyInventory_data();
    void anArchiveThatCannotBeReadIsNoEmptyInventory();
    void aPipeOrDeviceForAFileIsRefused_data();
    void aPipeOrDeviceForAFileIsRefused();
};

void TestCliMovimenti::movimentoChangesTheCardAndRecordsIt()
{
    Folder f;
    // No reason is given, and a quantity below zero is recorded as a sale. The value follows the
    // stock: 7 x 0,50 = 3,50.
    CliRun run = f.runHere({QStringLiteral("movimento"), QStringLiteral("--posizione"), QStringLiteral("1"),
                            QStringLiteral("--quantita"), QStringLiteral("-3"), QStringLiteral("--nota"),
                            QStringLiteral("banco")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output(),
             QStringLiteral("Movimento registrato: scheda 1 (VITE-M6), Scarico per vendita -3, giacenza da 10 "
                            "a 7.\n"));
    QCOMPARE(f.card(1).text(Campo::Giacenza), QStringLiteral("7"));
    QCOMPARE(f.card(1).text(Campo::Valore), QStringLiteral("3,50"));

    // A leading plus sign and a decimal part of zero are accepted: +5,0 is 5, and the stock goes
    // from 7 to 12.
    run = f.runHere({QStringLiteral("movimento"), QStringLiteral("--posizione"), QStringLiteral("1"),
                     QStringLiteral("--quantita"), QStringLiteral("+5,0"), QStringLiteral("--causale"),
                     QStringLiteral("Reso")});
    QCOMPARE(run.exitCode, 0);
    // history gives the newest movement first: index 0 is the return, index 1 the sale with its
    // note.
    const auto history = Ledger::openForReading(f.path()).history(1);
    QCOMPARE(history.size(), std::size_t(2));
    QCOMPARE(history[0].reason, QStringLiteral("Reso"));
    QCOMPARE(history[0].stockAfter, 12);
    QCOMPARE(history[1].note, QStringLiteral("banco"));
}

void TestCliMovimenti::badInputWritesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // "movimento --posizione P --quantita Q", then any further options.
    const auto movimento = [](const char* position, const char* quantity, const QStringList& more = {}) {
        return QStringList{QStringLiteral("movimento"), QStringLiteral("--posizione"), QString::fromUtf8(position),
                           QStringLiteral("--quantita"), QString::fromUtf8(quantity)} +
               more;
    };
    // The folder holds two cards, so 3 is the first position past the end.
    QTest::newRow("position past the last card") << movimento("3", "1") << QStringLiteral("posizione \"3\" non valida");
    QTest::newRow("position zero") << movimento("0", "1") << QStringLiteral("posizione \"0\" non valida");
    QTest::newRow("position given twice") << movimento("1", "1", {QStringLiteral("--posizione"), QStringLiteral("2")})
                                          << QStringLiteral("--posizione indicata più volte");
    QTest::newRow("quantity not a number") << movimento("1", "tre") << QStringLiteral("quantità \"tre\" non valida");
    // The comma is the decimal sign here, so 2.5 is no number, while 2,5 in the next row is one
    // but not a whole one. Both get the same message.
    QTest::newRow("quantity with a full stop")
        << movimento("1", "2.5") << QStringLiteral("quantità \"2.5\" non valida");
    QTest::newRow("quantity not whole") << movimento("1", "2,5") << QStringLiteral("quantità \"2,5\" non valida");
    QTest::newRow("quantity zero") << movimento("1", "0") << QStringLiteral("quantità \"0\" non valida");
    QTest::newRow("reason not in the list")
        << movimento("1", "1", {QStringLiteral("--causale"), QStringLiteral("Regalo")})
        << QStringLiteral("la causale \"Regalo\" non esiste: le causali sono Giacenza iniziale, Carico da fornitore");
    // Some reasons have a direction: a sale needs a quantity below zero and a return, in the row
    // after, one above zero.
    QTest::newRow("a sale that adds")
        << movimento("1", "3", {QStringLiteral("--causale"), QStringLiteral("Scarico per vendita")})
        << QStringLiteral("la causale \"Scarico per vendita\" vale soltanto per una diminuzione della giacenza, "
                          "non per +3");
    QTest::newRow("a return that takes away")
        << movimento("1", "-3", {QStringLiteral("--causale"), QStringLiteral("Reso")})
        << QStringLiteral("la causale \"Reso\" vale soltanto per un aumento della giacenza, non per -3");
    QTest::newRow("a day that does not exist")
        << QStringList{QStringLiteral("movimenti"), QStringLiteral("--dal"), QStringLiteral("31/02/2026")}
        << QStringLiteral("--dal \"31/02/2026\" non è una data valida: serve GG/MM/AAAA");
    QTest::newRow("a date the other way round")
        << QStringList{QStringLiteral("inventario"), QStringLiteral("--al"), QStringLiteral("2026-12-31")}
        << QStringLiteral("--al \"2026-12-31\" non è una data valida");
    QTest::newRow("a period that ends before it starts")
        << QStringList{QStringLiteral("movimenti"), QStringLiteral("--dal"), QStringLiteral("02/03/2026"),
                       QStringLiteral("--al"), QStringLiteral("01/03/2026")}
        << QStringLiteral("il periodo finisce (--al) prima di cominciare (--dal)");
}

void TestCliMovimenti::badInputWritesNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Folder f;
    const QByteArray archive = FileBytes(PercorsoArchivio(f.path()));
    const CliRun run = f.runHere(args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors().startsWith(QStringLiteral("velmora-cli: ") + message), run.err.constData());
    QCOMPARE(FileBytes(PercorsoArchivio(f.path())), archive);
    // The folder starts without a ledger, so input must be checked before one is opened for
    // writing: a refused command leaves no new file.
    QVERIFY(!QFile::exists(Ledger::path(f.path())));
}

void TestCliMovimenti::aFigureTheCardCannotHoldIsRefused_data()
{
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    // 10 + 8001234567890 = 8001234567900, which has 13 digits where the field takes 10 characters.
    QTest::newRow("a barcode pasted as the quantity")
        << "10"
        << "0,50"
        << "8001234567890"
        << "Attenzione: la giacenza 8001234567900 non sta nel campo della scheda (al massimo 10 caratteri).";
    // 9999999999 fills the ten characters exactly; one more makes 10000000000, which has eleven.
    QTest::newRow("one more on a full stock")
        << "9999999999"
        << "0,50"
        << "1"
        << "Attenzione: la giacenza 10000000000 non sta nel campo della scheda (al massimo 10 caratteri).";
    // The stock fits (1000 + 9000 = 10000), but the value does not: 123456789012 x 10000 =
    // 1,23456789012E15. A check of the stock alone would let this through.
    QTest::newRow("a value past its field")
        << "1000"
        << "123456789012"
        << "9000"
        << "Attenzione: il valore 1,23456789012E15 (costo per giacenza) non sta nel campo della scheda";
}

// Each used to be cut to the field and the cut figure recorded, with exit 0.
void TestCliMovimenti::aFigureTheCardCannotHoldIsRefused()
{
    QFETCH(QString, stock);
    QFETCH(QString, cost);
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    CliFolder f;
    ArchiveBuilder()
        .add(ArchiveBuilder::card(
            {{Campo::Codice, QStringLiteral("VITE-M6")}, {Campo::Giacenza, stock}, {Campo::Costo, cost}}))
        .write(f.path());
    const QByteArray archive = FileBytes(PercorsoArchivio(f.path()));
    const CliRun run = f.runHere({QStringLiteral("movimento"), QStringLiteral("--posizione"), QStringLiteral("1"),
                                  QStringLiteral("--quantita"), quantity});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors().startsWith(QStringLiteral("velmora-cli: ") + message), run.err.constData());
    QCOMPARE(FileBytes(PercorsoArchivio(f.path())), archive);
    // An empty ledger may exist here, since what counts is that it holds no movement;
    // badInputWritesNothing asks for no file at all.
    QVERIFY(Ledger::openForReading(f.path()).movements({}).empty());
}

void TestCliMovimenti::aSecondInitialStockIsRefused()
{
    Folder f;
    // The same call runs twice. The first is accepted although the card already has 10, because no
    // initial stock is recorded yet; the second is refused for the movement the first one left.
    const QStringList initial{
        QStringLiteral("movimento"),        QStringLiteral("--posizione"), QStringLiteral("1"),
        QStringLiteral("--quantita"),       QStringLiteral("5"),           QStringLiteral("--causale"),
        QStringLiteral("Giacenza iniziale")};
    QCOMPARE(f.runHere(initial).exitCode, 0);
    const CliRun run = f.runHere(initial);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.message(), QByteArray("velmora-cli: la scheda 1 ha già una \"Giacenza iniziale\": una differenza "
                                       "si registra come \"Rettifica inventariale\""));
    QCOMPARE(f.card(1).text(Campo::Giacenza), QStringLiteral("15"));
    QCOMPARE(Ledger::openForReading(f.path()).history(1).size(), std::size_t(1));
}

// A card from an older archive holds ESC and CR: every command shows them escaped; a call that
// gives one is refused.
void TestCliMovimenti::controlCharactersNeverReachTheTerminal()
{
    CliFolder f;
    ArchiveBuilder()
        .add(ArchiveBuilder::card({{Campo::Codice, QStringLiteral("X\x1b[31mROSSO")},
                                   {Campo::Descrizione, QStringLiteral("riga\rfalsa")},
                                   {Campo::Giacenza, QStringLiteral("5")},
                                   {Campo::Costo, QStringLiteral("1,00")}}))
        .write(f.path());
    // True when the output holds no control character except the line feed. The cast matters where
    // char is signed: the bytes of accented letters would be negative and count as below 0x20.
    const auto bare = [](const QByteArray& out) {
        return std::none_of(out.begin(), out.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; });
    };
    const QStringList move{QStringLiteral("movimento"),  QStringLiteral("--posizione"), QStringLiteral("1"),
                           QStringLiteral("--quantita"), QStringLiteral("1"),           QStringLiteral("--nota")};

    // ESC is character 27, the number the message names instead of printing the character.
    CliRun run = f.runHere(move + QStringList{QStringLiteral("a\x1b[2J")});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.message(), QByteArray("velmora-cli: il valore di --nota contiene un carattere di controllo (n. 27)"));

    // A line feed in a note is accepted, unlike ESC; the listing below shows it as a backslash and
    // an n, so one movement stays on its line.
    run = f.runHere(move + QStringList{QStringLiteral("prima\nseconda")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("(X\\x1b[31mROSSO)"), run.out.constData());
    QVERIFY(bare(run.out));

    run = f.runHere({QStringLiteral("movimenti")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("X\\x1b[31mROSSO") && run.out.contains("nota: prima\\nseconda"), run.out.constData());
    QVERIFY(bare(run.out));

    run = f.runHere({QStringLiteral("inventario")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("X\\x1b[31mROSSO"), run.out.constData());
    QVERIFY(bare(run.out));
}

void TestCliMovimenti::aLedgerFailureSaysItsCause_data()
{
    QTest::addColumn<bool>("fullDisk"); // else a ledger of a later version
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("full disk") << true
                               << QByteArray("velmora-cli: Attenzione: spazio insufficiente sul disco della cartella "
                                             "del programma: il registro dei movimenti di magazzino non può essere "
                                             "aggiornato. Liberare spazio sul disco e riprovare.");
    QTest::newRow("newer ledger") << false
                                  << QByteArray("velmora-cli: Attenzione: il registro dei movimenti di magazzino è "
                                                "stato creato da una versione più recente del programma. Il file non "
                                                "è stato modificato. Aggiornare il programma per poterlo usare.");
}

// The message says what happened; the failed statement and the codes go to the problem log.
void TestCliMovimenti::aLedgerFailureSaysItsCause()
{
    QFETCH(bool, fullDisk);
    QFETCH(QByteArray, message);
    Folder f;
    const QStringList move{QStringLiteral("movimento"),
                           QStringLiteral("--posizione"),
                           QStringLiteral("1"),
                           QStringLiteral("--quantita"),
                           QStringLiteral("1"),
                           QStringLiteral("--cartella"),
                           f.path()};
    // The first run must succeed: it creates the ledger that the failing run then finds, and takes
    // the stock from 10 to 11. That 11 must still be there at the end.
    QCOMPARE(f.run(move).exitCode, 0);
    // user_version is a number SQLite keeps in the database header; 99 stands for a ledger later
    // than the program knows, and the log must name it.
    if (!fullDisk)
        QVERIFY(SqliteExec(Ledger::path(f.path()), "PRAGMA user_version = 99"));
    const CliRun run = fullDisk ? f.runWithFileSizeLimit(move, 512) : f.run(move);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.message(), message);
    QCOMPARE(f.card(1).text(Campo::Giacenza), QStringLiteral("11"));
    const QByteArray log = f.bytes(QStringLiteral("Velmora.log"));
    QVERIFY2(log.contains(fullDisk ? "SQLite" : "versione 99"), log.constData());
}

void TestCliMovimenti::movimentiListsAndExportsAPeriod()
{
    Folder f;
    // The figures are day, position and quantity. Card 1 goes 10, 15, 13 and card 2 goes 4, 3,
    // which are the stocks expected below.
    for (const auto& [day, position, quantity] : {std::tuple{1, 1, 5}, std::tuple{2, 2, -1}, std::tuple{3, 1, -2}}) {
        Ledger ledger = Ledger::openForWriting(f.path());
        ledger.setAuthor(QStringLiteral("anna"), QStringLiteral("PC"));
        // A lambda cannot capture a structured binding before C++20, so the day is copied to a
        // plain variable; the clock then holds it by value.
        const int d = day;
        ledger.setClock([d] { return QDateTime(QDate(2026, 3, d), QTime(9, 0)); });
        ledger.moveStock(position, quantity, quantity > 0 ? ReasonSupplierLoad : ReasonSale, {});
    }
    // The period includes its first day: the sale of 2 March is listed and the load of 1 March is
    // not. The list runs from the oldest movement, unlike history.
    CliRun run = f.runHere({QStringLiteral("movimenti"), QStringLiteral("--dal"), QStringLiteral("02/03/2026")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output(),
             QStringLiteral("02/03/2026 09:00:00  scheda 2  DADO-M6  Scarico per vendita  -1  giacenza 4 -> 3  "
                            "(anna)\n"
                            "03/03/2026 09:00:00  scheda 1  VITE-M6  Scarico per vendita  -2  giacenza 15 -> "
                            "13  (anna)\n"
                            "Movimenti: 2\n"));
    // Position and last day are applied together: card 1 has movements on 1 and 3 March, and the
    // second falls after --al. One row is left.
    run = f.runHere({QStringLiteral("movimenti"), QStringLiteral("--posizione"), QStringLiteral("1"),
                     QStringLiteral("--al"), QStringLiteral("02/03/2026"), QStringLiteral("--csv"),
                     f.path() + QStringLiteral("uscita.csv")});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = f.bytes(QStringLiteral("uscita.csv")).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("\xEF\xBB\xBF"
                                "Data;Ora;Posizione;"));
    QVERIFY(lines[1].startsWith("01/03/2026;09:00:00;1;VITE-M6;;Carico da fornitore;5;10;15;0,50;"));
}

void TestCliMovimenti::inventarioAtADate()
{
    Folder f;
    {
        Ledger ledger = Ledger::openForWriting(f.path());
        ledger.setClock([] { return QDateTime(QDate(2026, 6, 1), QTime(9, 0)); });
        TSchedaArticolo card = f.card(1);
        card.setText(Campo::Giacenza, QStringLiteral("30"));
        card.setText(Campo::Costo, QStringLiteral("0,80"));
        // The new stock and the movement have to agree: 10 on the card plus a load of 20 makes the
        // 30 set above.
        ledger.saveCard({card, 1, {{{20, ReasonSupplierLoad, {}}}, {}, {}}});
    }
    // 31 May is the day before the load, so the stock is 10 again, though at the cost the card has
    // now: 10 x 0,80 = 8,00, and with the 0,80 of DADO-M6 the total is 8,80.
    CliRun run = f.runHere({QStringLiteral("inventario"), QStringLiteral("--al"), QStringLiteral("31/05/2026")});
    QCOMPARE(run.exitCode, 0);
    QStringList lines = run.output().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].startsWith(QStringLiteral("Inventario al 31/05/2026: giacenza a fine giornata")));
    // Before the load: 10 at the card's cost (no loads yet) and 4 at 0,20.
    QVERIFY(lines[1].startsWith(QStringLiteral("DADO-M6")));
    // A negative width in arg pads on the right, so the stock fills 10 columns and the cost 12, as
    // in the program's lines.
    const auto figures = [](const char* stock, const char* cost, const char* value) {
        return QStringLiteral("Giacenza: %1  Costo: %2  Valore: %3")
            .arg(QString::fromLatin1(stock), -10)
            .arg(QString::fromLatin1(cost), -12)
            .arg(QString::fromLatin1(value));
    };
    QVERIFY2(lines[2].endsWith(figures("10", "0,80", "8,00")), qPrintable(lines[2]));
    QCOMPARE(lines[3], QStringLiteral("VALORE TOTALE:  Euro 8,80"));

    // The load at 09:00 counts on its own day, because the stock is taken at the end of the day:
    // 30 x 0,80 = 24,00, plus 0,80 makes 24,80.
    run = f.runHere({QStringLiteral("inventario"), QStringLiteral("--al"), QStringLiteral("01/06/2026")});
    lines = run.output().split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines[2].endsWith(figures("30", "0,80", "24,00")), qPrintable(lines[2]));
    QCOMPARE(lines[3], QStringLiteral("VALORE TOTALE:  Euro 24,80"));

    // Without a date: the cards as they are, as the inventory window opens, without a method.
    run = f.runHere({QStringLiteral("inventario")});
    QCOMPARE(run.exitCode, 0);
    lines = run.output().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // The value is the 5,00 stored in the card, which the save above did not change along with the
    // stock and cost, and not 30 x 0,80. The total adds up the stored values: 5,00 + 0,80 = 5,80.
    QVERIFY2(lines[1].endsWith(figures("30", "0,80", "5,00")), qPrintable(lines[1]));
    QCOMPARE(lines[2], QStringLiteral("VALORE TOTALE:  Euro 5,80"));
}

void TestCliMovimenti::inventarioCsvKeepsEachLineInOneCell()
{
    Folder f;
    {
        Archivio a = ApriArchivio(f.path());
        TSchedaArticolo card = LeggiScheda(a, 1);
        card.setText(Campo::Marca, QStringLiteral("Bianchi \"B\"; Figli"));
        ScriviScheda(a, 1, card);
        ChiudiArchivio(a);
    }
    const QString csvPath = f.file(QStringLiteral("Inventario.csv"));
    const CliRun run = f.runHere({QStringLiteral("inventario"), QStringLiteral("--csv"), csvPath});
    QCOMPARE(run.exitCode, 0);
    const QByteArray csv = FileBytes(csvPath);
    QVERIFY(csv.startsWith("\xEF\xBB\xBFPosizione;Riga\r\n"));
    // mid(3) drops the three bytes of the byte order mark. Splitting at the line feed leaves the
    // CR at the end of each row, which is why the comparisons below include it.
    const QList<QByteArray> rows = csv.mid(3).split('\n');
    QCOMPARE(rows.size(), 5); // heading, two cards, total, nothing after the last CR LF
    // DADO-M6 sorts first; VITE-M6's line is one quoted cell, its quotes doubled.
    QVERIFY2(rows[1].startsWith("2;DADO-M6 "), rows[1].constData());
    // The first column is the card's position in the archive, not its place in the sorted list:
    // VITE-M6 comes second here but keeps 1.
    QVERIFY2(rows[2].startsWith("1;\"VITE-M6 ") && rows[2].endsWith("\"\r"), rows[2].constData());
    QVERIFY2(rows[2].contains("Marca: Bianchi \"\"B\"\"; Figli"), rows[2].constData());
    QCOMPARE(rows[3], QByteArray(";VALORE TOTALE:  Euro 5,80\r"));
}

// A card whose stock was changed outside the program: "movimento" says the disagreement and
// changes nothing; "rettifica" records the difference with its cause, and the card moves again.
void TestCliMovimenti::aDisagreementIsSaidAndItsDifferenceRecorded()
{
    Folder f;
    Ledger::openForWriting(f.path()).moveStock(1, 5, ReasonSupplierLoad, {});
    Ledger::openForWriting(f.path()); // the movement settled, as the next use of the program does
    {
        // Writes the card without going through Ledger, so no movement explains the step from 15
        // to 877.
        Archivio archive = ApriArchivio(f.path());
        TSchedaArticolo card = LeggiScheda(archive, 1);
        card.setText(Campo::Giacenza, QStringLiteral("877"));
        ScriviScheda(archive, 1, card);
    }
    const QStringList movimento{QStringLiteral("movimento"), QStringLiteral("--posizione"), QStringLiteral("1"),
                                QStringLiteral("--quantita"), QStringLiteral("1")};
    CliRun run = f.runHere(movimento);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.message().startsWith("velmora-cli: La giacenza della scheda 1 non corrisponde al registro dei "
                                      "movimenti: la scheda riporta 877, i movimenti registrati portano a 15."),
             run.err.constData());
    QCOMPARE(f.card(1).text(Campo::Giacenza), QStringLiteral("877"));

    const QStringList rettifica{QStringLiteral("rettifica"), QStringLiteral("--posizione"), QStringLiteral("1"),
                                QStringLiteral("--causa")};
    // A cause of spaces alone is refused as bad input, so the next run still finds the difference
    // to record.
    run = f.runHere(rettifica + QStringList{QStringLiteral("  ")});
    QCOMPARE(run.exitCode, 2);
    run = f.runHere(rettifica + QStringList{QStringLiteral("conta di fine anno")});
    QCOMPARE(run.exitCode, 0);
    // 877 - 15 = 862: the correction takes the ledger to the card's figure and leaves the card as
    // it is.
    QCOMPARE(run.output(), QStringLiteral("Rettifica inventariale registrata: scheda 1 (VITE-M6), +862, giacenza da 15 "
                                          "a 877.\n"));
    // The same command that failed above now succeeds, and 877 + 1 = 878.
    run = f.runHere(movimento);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(f.card(1).text(Campo::Giacenza), QStringLiteral("878"));
}

void TestCliMovimenti::aCopyThatMayOnlyReadReadsAndWritesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("killedImport");
    QTest::addColumn<QString>("output"); // a part of the output
    const QStringList movimenti{QStringLiteral("movimenti")};
    const QStringList inventarioAl{QStringLiteral("inventario"), QStringLiteral("--al"), QStringLiteral("31/12/2099")};
    const QString moved = QStringLiteral("scheda 1  VITE-M6  Carico da fornitore  +5  giacenza 10 -> 15");
    // Card 1 with 15 at 0,50 and card 2 with 4 at 0,20; never the import's card.
    const QString total = QStringLiteral("VALORE TOTALE:  Euro 8,30");
    QTest::newRow("movimenti, a save's movement pending") << movimenti << false << moved;
    QTest::newRow("movimenti, an import killed part-way") << movimenti << true << moved;
    QTest::newRow("inventario at a date, a save's movement pending") << inventarioAl << false << total;
    QTest::newRow("inventario at a date, an import killed part-way") << inventarioAl << true << total;
    QTest::newRow("inventario") << QStringList{QStringLiteral("inventario")} << false << total;
    QTest::newRow("esporta") << QStringList{QStringLiteral("esporta"), QStringLiteral("{out}magazzino.csv")} << false
                             << QStringLiteral("Schede esportate: 2");
    QTest::newRow("scheda") << QStringList{QStringLiteral("scheda"), QStringLiteral("--pdf"),
                                           QStringLiteral("{out}scheda.pdf"), QStringLiteral("--posizione"),
                                           QStringLiteral("2")}
                            << false << QString();
    QTest::newRow("etichette") << QStringList{QStringLiteral("etichette"), QStringLiteral("--pdf"),
                                              QStringLiteral("{out}foglio.pdf"), QStringLiteral("--posizioni"),
                                              QStringLiteral("1-2")}
                               << false << QString();
}

// A copy that may only read the program folder (a read-only share, a colleague's copy) reads
// it: movements left pending are settled for the reading only (a save's kept, a killed
// import's dropped, as the next writer will settle them) and nothing is written.
void TestCliMovimenti::aCopyThatMayOnlyReadReadsAndWritesNothing()
{
    QFETCH(QStringList, args);
    QFETCH(bool, killedImport);
    QFETCH(QString, output);
    Folder f;
    Ledger::openForWriting(f.path()).moveStock(1, 5, ReasonSupplierLoad, {}); // confirmed by the next use
    // KillImportPartWay opens the ledger for writing, which settles the save's movement first; in
    // these rows it is the import's mark that stays pending.
    if (killedImport)
        QVERIFY(KillImportPartWay(f.path()));
    // Read after the killed import, because that writes to both files; what it left must still be
    // there byte for byte after the run.
    const QByteArray archive = FileBytes(PercorsoArchivio(f.path()));
    const QByteArray ledger = FileBytes(Ledger::path(f.path()));

    const CliRun run = RunWhereOnlyReading(f, args);
    if (run.exitCode == 77)
        QSKIP("the test cannot run a program as another account here");
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.output().contains(output), run.out.constData());
    QVERIFY2(!run.output().contains(QStringLiteral("RONDELLA")), run.out.constData());
    QCOMPARE(FileBytes(PercorsoArchivio(f.path())), archive);
    QCOMPARE(FileBytes(Ledger::path(f.path())), ledger);
}

// An archive the user may not read is a failure, never an empty list called a success.
void TestCliMovimenti::anArchiveThatCannotBeReadIsNoEmptyInventory_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("inventario") << QStringList{QStringLiteral("inventario")};
    QTest::newRow("inventario --csv") << QStringList{QStringLiteral("inventario"), QStringLiteral("--csv"),
                                                     QStringLiteral("{out}inventario.csv")};
    QTest::newRow("inventario at a date")
        << QStringList{QStringLiteral("inventario"), QStringLiteral("--al"), QStringLiteral("31/12/2099")};
}

void TestCliMovimenti::anArchiveThatCannotBeReadIsNoEmptyInventory()
{
    QFETCH(QStringList, args);
    Folder f;
    // The last argument takes away the right to read the archive, while the folder can still be
    // entered: the file is found but cannot be opened.
    const CliRun run = RunWhereOnlyReading(f, args, false);
    if (run.exitCode == 77)
        QSKIP("the test cannot run a program as another account here");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.message().startsWith("velmora-cli: archivio inaccessibile: "), run.err.constData());
    // A total printed before the failure would look like the inventory of an empty archive, so the
    // output must hold nothing at all.
    QVERIFY2(run.out.isEmpty(), run.out.constData());
}

void TestCliMovimenti::aPipeOrDeviceForAFileIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("pipe"); // else a link to a device
    QTest::addColumn<QStringList>("args");
    const QStringList movimenti{QStringLiteral("movimenti")};
    const QStringList inventario{QStringLiteral("inventario"), QStringLiteral("--al"), QStringLiteral("31/12/2099")};
    const QString archive = QStringLiteral("Schedario_Articoli.edb");
    const QString ledger = QStringLiteral("Movimenti_Magazzino.db");
    // Each row replaces one of the two files; the other stays a regular file, so the message can
    // be put down to the replaced one.
    QTest::newRow("movimenti, archive a pipe") << archive << true << movimenti;
    QTest::newRow("movimenti, ledger a pipe") << ledger << true << movimenti;
    QTest::newRow("movimenti, ledger a device") << ledger << false << movimenti;
    QTest::newRow("inventario --al, archive a device") << archive << false << inventario;
    QTest::newRow("inventario --al, ledger a pipe") << ledger << true << inventario;
    QTest::newRow("movimento, ledger a pipe")
        << ledger << true
        << QStringList{QStringLiteral("movimento"), QStringLiteral("--posizione"), QStringLiteral("1"),
                       QStringLiteral("--quantita"), QStringLiteral("1")};
}

// A named pipe or a device under a program file's name is refused at once: reading it would
// wait for a writer that never comes.
void TestCliMovimenti::aPipeOrDeviceForAFileIsRefused()
{
    QFETCH(QString, file);
    QFETCH(bool, pipe);
    QFETCH(QStringList, args);
    Folder f;
    // Creates the ledger, since the removal below must find a file under either name.
    Ledger::openForWriting(f.path()).moveStock(1, 5, ReasonSupplierLoad, {});
    QVERIFY(QFile::remove(f.file(file)));
    // mkfifo returns 0 on success and takes the name as bytes, hence encodeName. The link in the
    // other case leads to a device, so it is the target's type that the program has to look at.
    if (pipe)
        QCOMPARE(mkfifo(QFile::encodeName(f.file(file)).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), f.file(file)));

    const CliRun run = f.runHere(args);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.message().contains("non è un file regolare"), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

VELMORA_GUI_TEST_MAIN(TestCliMovimenti)
#include "test_cli_movimenti.moc"
