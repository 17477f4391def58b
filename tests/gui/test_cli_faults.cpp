/*
 * Runs the command line program under a file size limit, so that writing the spreadsheet or the
 * guide fails. Each data row gives a command, its target and the start of its error, and the test
 * body checks that the failure is reported and the earlier file survives.
 */
#include "support/archivebuilder.h"
#include "support/clirun.h"
#include "support/guitest.h"

#include <QDir>
#include <QFile>

class TestCliFaults : public QObject
{
    Q_OBJECT
private slots:
    void fullDiskKeepsTheOldFileAndSaysWhy_data();
    void fullDiskKeepsTheOldFileAndSaysWhy();
};

void TestCliFaults::fullDiskKeepsTheOldFileAndSaysWhy_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("failure");
    QTest::newRow("esporta") << QStringLiteral("esporta") << QStringLiteral("Magazzino_Articoli.xls")
                             << QByteArray("impossibile scrivere il file: ");
    QTest::newRow("guida") << QStringLiteral("guida") << QStringLiteral("Guida.pdf")
                           << QByteArray("impossibile scrivere la guida: ");
}

void TestCliFaults::fullDiskKeepsTheOldFileAndSaysWhy()
{
    QFETCH(QString, command);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, failure);
    CliFolder folder;
    // The archive gives esporta something to export, and accounts for the second name in the
    // folder listing at the end.
    ArchiveBuilder().addSamples(60).write(folder.path());
    const QString target = folder.file(fileName);
    const QByteArray old = "il file di prima, che deve restare com'era";
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    file.close();

    // esporta takes its target as a plain argument, while guida takes it after --pdf and needs no
    // archive folder.
    const QStringList args = command == QLatin1String("esporta")
                                 ? QStringList{command, target, QStringLiteral("--cartella"), folder.path()}
                                 : QStringList{command, QStringLiteral("--pdf"), target};
    const CliRun run = folder.runWithFileSizeLimit(args, 16 * 1024);
    QCOMPARE(run.exitCode, 1); // not ended by the signal
    QVERIFY2(
        run.err.contains(failure + QDir::toNativeSeparators(target).toLocal8Bit() + ": spazio insufficiente sul disco"),
        run.err.constData());
    QVERIFY(!run.out.contains("Schede esportate"));
    QCOMPARE(FileBytes(target), old);
    // Hidden files are listed too, so a partial temporary file left beside the target would fail
    // the comparison.
    const QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(names, (QStringList{fileName, QStringLiteral("Schedario_Articoli.edb")}));
}

VELMORA_GUI_TEST_MAIN(TestCliFaults)
#include "test_cli_faults.moc"
