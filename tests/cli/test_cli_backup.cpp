/*
 * Runs the velmora-cli commands backup, verifica-backup, backup-elenco and ripristina on throwaway
 * folders and judges them by exit code, Italian output and the files left behind. The main test is
 * one chain: the path printed by the backup is the input of the check, the trial, the restore into
 * a new folder and the restore over the original data, so its steps cannot be reordered. The other
 * tests cover what fails: a bad file to restore and a backup that cannot be written in full must
 * leave the archive and the Backup folder as they were.
 */
#include "support/archivebuilder.h"
#include "support/clirun.h"
#include "support/guitest.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Three cards with stock, one movement recorded through velmora-cli, and the settings file.
struct Folder : CliFolder
{
    Folder()
    {
        // The settings file gives the backup a second file next to the archive, so a restore can
        // be compared byte for byte on both.
        ArchiveBuilder().addSamples(3).write(path());
        QFile settings(file(QStringLiteral("Velmora.ini")));
        settings.open(QIODevice::WriteOnly);
        settings.write("[Calibrazione stampante]\r\nScostamentoX=1,0\r\n");
    }
    QString backupFolder() const { return file(QStringLiteral("Backup/")); }
    QStringList backups() const
    {
        // QDir lists nothing for a folder that does not exist, so this is an empty list, not an
        // error, before the first backup.
        return QDir(backupFolder()).entryList({QStringLiteral("Velmora_*.zip")}, QDir::Files);
    }
};

} // namespace

class TestCliBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupVerifyListAndRestore();
    void restoreRefusesWrongFilesAndChangesNothing_data();
    void restoreRefusesWrongFilesAndChangesNothing();
    void aFullDiskIsSaidAndLeavesNoBackup();
};

void TestCliBackup::backupVerifyListAndRestore()
{
    Folder data;
    // This load on card 2 is the one movement that the checks below expect in "3 schede, 1
    // movimenti" and, after the restore, in the history.
    QCOMPARE(data.runHere({QStringLiteral("movimento"), QStringLiteral("--posizione"), QStringLiteral("2"),
                           QStringLiteral("--quantita"), QStringLiteral("4"), QStringLiteral("--causale"),
                           QStringLiteral("Carico da fornitore")})
                 .exitCode,
             0);

    const CliRun backup = data.runHere({QStringLiteral("backup")});
    QCOMPARE(backup.exitCode, 0);
    // The command prints the full path of the zip and a line end; trimmed, it serves as the
    // argument of the later commands.
    const QString written = backup.output().trimmed();
    QVERIFY2(QRegularExpression(QStringLiteral("/Backup/Velmora_\\d{4}-\\d{2}-\\d{2}_\\d{6}\\.zip$"))
                 .match(written)
                 .hasMatch(),
             qPrintable(written));
    QVERIFY(QFileInfo::exists(written));

    const CliRun verified = RunVelmoraCli({QStringLiteral("verifica-backup"), written});
    QCOMPARE(verified.exitCode, 0);
    QVERIFY2(verified.output().contains(QStringLiteral("Backup integro")) &&
                 verified.output().contains(QStringLiteral("3 schede, 1 movimenti")),
             qPrintable(verified.output()));

    const CliRun listed = data.runHere({QStringLiteral("backup-elenco")});
    QCOMPARE(listed.exitCode, 0);
    // One line per backup: a single line end means that a single backup is listed.
    QCOMPARE(listed.output().count(QLatin1Char('\n')), 1);
    QVERIFY2(listed.output().contains(QStringLiteral("3 schede, 1 movimenti")) && listed.output().contains(written),
             qPrintable(listed.output()));

    // A trial run into a new folder writes nothing there.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + QStringLiteral("/nuova");
    const CliRun trial = RunVelmoraCli(
        {QStringLiteral("ripristina"), written, QStringLiteral("--cartella"), target, QStringLiteral("--prova")});
    QCOMPARE(trial.exitCode, 0);
    QVERIFY(trial.output().contains(QStringLiteral("Nulla è stato cambiato")));
    // Holds whether the trial left the folder uncreated or created it empty. Hidden entries are
    // counted too, so a temporary file with a leading dot would fail the check.
    QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    const CliRun restored =
        RunVelmoraCli({QStringLiteral("ripristina"), written, QStringLiteral("--cartella"), target});
    QCOMPARE(restored.exitCode, 0);
    QVERIFY(restored.output().startsWith(QStringLiteral("Ripristinato il backup del ")));
    // Nothing has changed the source folder since the backup, so its present files are the right
    // thing to compare with.
    QCOMPARE(FileBytes(target + QStringLiteral("/Schedario_Articoli.edb")),
             data.bytes(QStringLiteral("Schedario_Articoli.edb")));
    QCOMPARE(FileBytes(target + QStringLiteral("/Velmora.ini")), data.bytes(QStringLiteral("Velmora.ini")));
    const CliRun history = RunVelmoraCli({QStringLiteral("movimenti"), QStringLiteral("--cartella"), target});
    QCOMPARE(history.exitCode, 0);
    QVERIFY2(history.output().contains(QStringLiteral("Carico da fornitore")), qPrintable(history.output()));

    // Restored over the data of the folder itself: those are set aside first, and said.
    const CliRun again = data.runHere({QStringLiteral("ripristina"), written});
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.output().contains(QStringLiteral("I dati di prima sono nel backup ")) &&
                 again.output().contains(QStringLiteral("_prima_del_ripristino.zip")),
             qPrintable(again.output()));
}

void TestCliBackup::restoreRefusesWrongFilesAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("inesistente");
    QTest::newRow("not a zip") << QByteArray("[Password]\r\n") << QStringLiteral("non è un archivio zip");
}

void TestCliBackup::restoreRefusesWrongFilesAndChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    Folder data;
    // Named like a backup but placed beside the archive, not in Backup/, so backups() does not
    // count it.
    const QString file = data.file(QStringLiteral("Velmora_2026-01-01_000000.zip"));
    // Empty content means that no file is created: that is the "missing" row. The other row puts
    // plain text under a zip name.
    if (!content.isEmpty()) {
        QFile zip(file);
        QVERIFY(zip.open(QIODevice::WriteOnly));
        zip.write(content);
    }
    const QByteArray archive = data.bytes(QStringLiteral("Schedario_Articoli.edb"));

    const CliRun verified = RunVelmoraCli({QStringLiteral("verifica-backup"), file});
    // Exit 1 is for a request that is well formed but cannot be carried out; a call that lacks an
    // argument gives 2, as the last test shows.
    QCOMPARE(verified.exitCode, 1);
    QVERIFY2(verified.message().contains(reason.toUtf8()), verified.message().constData());
    const CliRun restored = data.runHere({QStringLiteral("ripristina"), file});
    QCOMPARE(restored.exitCode, 1);
    QVERIFY2(restored.message().startsWith("velmora-cli: ripristino non riuscito: ") &&
                 restored.message().contains(reason.toUtf8()),
             restored.message().constData());
    QCOMPARE(data.bytes(QStringLiteral("Schedario_Articoli.edb")), archive);
    // The refusal has to come before the present data are set aside, or a backup would show up
    // here.
    QVERIFY(data.backups().isEmpty());
    // Names with a leading dot are listed only with QDir::Hidden; without it leftovers would go
    // unnoticed and the check would pass.
    QCOMPARE(QDir(data.path()).entryList({QStringLiteral(".velmora*")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
}

void TestCliBackup::aFullDiskIsSaidAndLeavesNoBackup()
{
    Folder data;
    // 200 cards instead of the three of the constructor, for a backup that runs into the limit of
    // 100000 set below.
    ArchiveBuilder().addSamples(200).write(data.path());
    const CliRun full = data.runWithFileSizeLimit(
        {QStringLiteral("backup"), QStringLiteral("--cartella"), QStringLiteral("{folder}")}, 100000);
    QCOMPARE(full.exitCode, 1);
    QVERIFY2(full.message().startsWith("velmora-cli: backup non riuscito: "), full.message().constData());
    // The zip cut short by the limit must be gone as well: a partial file under a backup's name
    // would be listed here.
    QVERIFY(data.backups().isEmpty());

    // A call without the file to restore is a wrong call.
    QCOMPARE(RunVelmoraCli({QStringLiteral("ripristina"), QStringLiteral("--cartella"), data.path()}).exitCode, 2);
}

VELMORA_GUI_TEST_MAIN(TestCliBackup)
#include "test_cli_backup.moc"
