/*
 * Checks "velmora-cli esporta", which writes the cards of an archive to a single .xls file. One
 * test reads back the bytes of a good export; the others make sure that a wrong call ends with 2
 * and the usage line, that a failure ends with 1 and its reason, and that neither leaves stray
 * files. Each test works in a temporary folder of its own.
 */
#include "support/archivebuilder.h"
#include "support/clirun.h"
#include "support/guitest.h"

#include <QDir>
#include <QFile>

namespace {

CliRun RunEsporta(QStringList args)
{
    args.prepend(QStringLiteral("esporta"));
    return RunVelmoraCli(args);
}

} // namespace

class TestCliEsporta : public QObject
{
    Q_OBJECT
private slots:
    void exportsTheWholeArchive();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void reportsWhatCannotBeDone();
};

void TestCliEsporta::exportsTheWholeArchive()
{
    CliFolder dir;
    const QString folder = dir.file(QStringLiteral("programma/"));
    QVERIFY(QDir().mkpath(folder));
    // Two sample cards and one whose code has markup characters and an accented letter, to see how
    // the export escapes them.
    ArchiveBuilder().addSamples(2).add({{Campo::Codice, QStringLiteral("<è>")}}).write(folder);
    const QString file = dir.file(QStringLiteral("export.xls"));

    const CliRun run = RunEsporta({file, QStringLiteral("--cartella"), folder});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("Schede esportate: 3\n"));
    const QByteArray data = FileBytes(file);
    // The exact number of line ends, 52 + 75 + 3 = 130, fails the test as soon as a line is lost
    // or added.
    QCOMPARE(data.count("\r\n"), 52 + 3 * 25 + 3);
    QVERIFY(data.contains(">ART-00001<"));
    // The code "<è>" as it must appear in the file: the brackets as entities and è as its
    // character number, 232.
    QVERIFY(data.contains(">&lt;&#232;&gt;<"));
    QVERIFY(!QFile::exists(folder + QStringLiteral("Magazzino_Articoli.xls"))); // only the file asked for
}

void TestCliEsporta::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no file") << QStringList{};
    QTest::newRow("two files") << QStringList{QStringLiteral("a.xls"), QStringLiteral("b.xls")};
    // The option comes last, with no value after it.
    QTest::newRow("folder missing") << QStringList{QStringLiteral("a.xls"), QStringLiteral("--cartella")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("a.xls"), QStringLiteral("--tutto")};
}

void TestCliEsporta::refusesBadArguments()
{
    QFETCH(QStringList, args);
    CliFolder dir;
    // The rows use relative names such as a.xls. Working inside the empty test folder means that a
    // file written by mistake would land where the last check looks.
    QDir::setCurrent(dir.path());
    const CliRun run = RunEsporta(args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains("Uso: velmora-cli esporta [--cartella DIR] [--server CONNESSIONE] FILE"));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestCliEsporta::reportsWhatCannotBeDone()
{
    CliFolder dir;
    CliRun run = RunEsporta(
        {dir.file(QStringLiteral("a.xls")), QStringLiteral("--cartella"), dir.file(QStringLiteral("manca"))});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("non esiste"));
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("a.xls"))));

    // A folder without an archive: said, and no empty archive is left behind.
    run = RunEsporta({dir.file(QStringLiteral("a.xls")), QStringLiteral("--cartella"), dir.path()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("velmora-cli: archivio non trovato"));
    // The folder was empty before the run, so a new archive or a begun export would be seen here.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The file's place is taken by a folder: nothing is written and the failure is said.
    const QString taken = dir.file(QStringLiteral("occupato.xls"));
    // The subfolder x keeps the folder from being empty, so it cannot simply be removed or
    // replaced to make room for the file.
    QVERIFY(QDir().mkpath(taken + QStringLiteral("/x")));
    ArchiveBuilder().addSamples(1).write(dir.path());
    run = RunEsporta({taken, QStringLiteral("--cartella"), dir.path()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("velmora-cli: impossibile scrivere il file"));
}

VELMORA_GUI_TEST_MAIN(TestCliEsporta)
#include "test_cli_esporta.moc"
