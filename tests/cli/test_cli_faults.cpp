/*
 * Runs velmora-cli commands that write a file while a small file size limit plays the part of a
 * full disk, and expects each to fail without harming what was there. The data function gives one
 * row per command: its arguments, the name of the file it writes and the start of its error
 * message. The test function fills a folder with an archive and an older file under that name,
 * runs the row's command, then looks at the exit code, both output streams, the older file's bytes
 * and the list of files left in the folder.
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
    QTest::addColumn<QStringList>("args"); // {folder}: the program folder, which holds the archive
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("failure");
    const QString cartella = QStringLiteral("--cartella"), folder = QStringLiteral("{folder}");
    const QString pdf = QStringLiteral("--pdf");
    QTest::newRow("esporta") << QStringList{QStringLiteral("esporta"), QStringLiteral("{folder}Magazzino_Articoli.xls"),
                                            cartella, folder}
                             << QStringLiteral("Magazzino_Articoli.xls")
                             << QByteArray("impossibile scrivere il file: ");
    QTest::newRow("guida") << QStringList{QStringLiteral("guida"), pdf, QStringLiteral("{folder}Guida.pdf")}
                           << QStringLiteral("Guida.pdf") << QByteArray("impossibile scrivere la guida: ");
    QTest::newRow("etichette, one label")
        << QStringList{QStringLiteral("etichette"),
                       pdf,
                       QStringLiteral("{folder}Etichette.pdf"),
                       QStringLiteral("--descrizione"),
                       QStringLiteral("Vite M4"),
                       QStringLiteral("--rigo1"),
                       QStringLiteral("ART-1")}
        << QStringLiteral("Etichette.pdf") << QByteArray("impossibile scrivere il PDF: ");
    // Here the labels come from the cards in the folder, where the row above gives the label's
    // text in the arguments.
    QTest::newRow("etichette, the archive's cards")
        << QStringList{QStringLiteral("etichette"), pdf, QStringLiteral("{folder}Etichette.pdf"), cartella, folder}
        << QStringLiteral("Etichette.pdf") << QByteArray("impossibile scrivere il PDF: ");
    QTest::newRow("scheda") << QStringList{QStringLiteral("scheda"),
                                           pdf,
                                           QStringLiteral("{folder}Scheda.pdf"),
                                           QStringLiteral("--posizione"),
                                           QStringLiteral("7"),
                                           cartella,
                                           folder}
                            << QStringLiteral("Scheda.pdf") << QByteArray("impossibile scrivere il PDF: ");
}

void TestCliFaults::fullDiskKeepsTheOldFileAndSaysWhy()
{
    QFETCH(QStringList, args);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, failure);
    CliFolder folder;
    // An export grows with the number of cards: sixty keep it above the 16384 bytes allowed below,
    // so that the write must fail.
    ArchiveBuilder().addSamples(60).write(folder.path());
    const QString target = folder.file(fileName);
    const QByteArray old = "il file di prima, che deve restare com'era";
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    // Closing flushes QFile's buffer, so the old bytes are in the file before the command runs.
    file.close();

    // Every file written here is larger than the limit; the archive is only read.
    const CliRun run = folder.runWithFileSizeLimit(args, rlim_t{16} * 1024);
    QCOMPARE(run.exitCode, 1); // not ended by the signal
    QVERIFY2(
        run.err.contains(failure + QDir::toNativeSeparators(target).toLocal8Bit() + ": spazio insufficiente sul disco"),
        run.err.constData());
    QVERIFY2(run.out.isEmpty(), run.out.constData()); // no count of what was not written
    QCOMPARE(FileBytes(target), old);
    // Hidden files are listed too, so a temporary file left behind would show up. entryList sorts
    // by name, and each row's file sorts before the archive: in Scheda.pdf the full stop comes
    // before the "a" of Schedario.
    const QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(names, (QStringList{fileName, QStringLiteral("Schedario_Articoli.edb")}));
}

VELMORA_GUI_TEST_MAIN(TestCliFaults)
#include "test_cli_faults.moc"
