/*
 * Starts the built velmora-cli as a separate process, imports sample CSV files into a temporary
 * folder, and checks the exit code, the printed text and the archive left on disk. RunCli collects
 * the results of a run, and Cards reads the archive directly, so the count doesn't rest on what
 * the program says about itself.
 */
#include "archive/archivio.h"
#include "support/archivebuilder.h"
#include "support/guitest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run RunCli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_CLI), args);
    // Both streams are read after the wait, so they are complete once the process has ended within
    // the 30 seconds.
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString Fixture(const char* name)
{
    return QStringLiteral(VELMORA_TEST_DATA "/import/") + QString::fromLatin1(name);
}

int Cards(const QString& folder)
{
    // Cards are records of one fixed size, so the file size gives their number. A missing file has
    // size 0 and counts as 0 cards.
    return static_cast<int>(QFileInfo(PercorsoArchivio(folder)).size() / TSchedaArticolo::Dimensione);
}

} // namespace

class TestCliImporta : public QObject
{
    Q_OBJECT
private slots:
    void previewWritesNothing();
    void importsUpdatesAndExportsBack();
    void refusesWhatCannotBeImported();
};

void TestCliImporta::previewWritesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const Run run = RunCli({QStringLiteral("importa"), Fixture("problemi.csv"), QStringLiteral("--cartella"), folder,
                            QStringLiteral("--prova")});
    QCOMPARE(run.exitCode, 0);
    const QString out = QString::fromUtf8(run.out);
    QVERIFY2(out.contains(QStringLiteral("Schede da aggiungere: 5\nRighe non importate: 4\n")), run.out);
    QVERIFY(
        out.contains(QStringLiteral("  riga 4, Costo unitario: \"dodici\" non è un importo: riga non importata\n")));
    QVERIFY(out.endsWith(QStringLiteral("Prova: nessuna scheda è stata scritta.\n")));
    // The preview finds five cards to add, yet must not even create the archive file.
    QVERIFY(!QFile::exists(PercorsoArchivio(folder)));
}

void TestCliImporta::importsUpdatesAndExportsBack()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // B-1 is the one card present, at position 1. The import therefore updates it and adds the
    // other at position 2. Its note is there to show that an update keeps a field the import
    // doesn't replace.
    ArchiveBuilder()
        .add({{Campo::Codice, QStringLiteral("B-1")}, {Campo::Note, QStringLiteral("resta")}})
        .write(folder);
    Run run = RunCli({QStringLiteral("importa"), Fixture("formato_virgola_lf.csv"), QStringLiteral("--cartella"),
                      folder, QStringLiteral("--aggiorna")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.endsWith("Schede aggiunte: 1 (dalla posizione 2)\nSchede aggiornate: 1\nRighe non importate: 0\n"),
             run.out);
    QCOMPARE(Cards(folder), 2);

    const QString csv = dir.filePath(QStringLiteral("uscita.csv"));
    run = RunCli({QStringLiteral("esporta"), csv, QStringLiteral("--cartella"), folder});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("Schede esportate: 2\n"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // The literal is split after the byte order mark because a hex escape takes in all the hex
    // digits that follow: joined, the C of Codice would be read as part of \xBF.
    QVERIFY(data.startsWith("\xEF\xBB\xBF"
                            "Codice articolo;"));
    QVERIFY(data.contains("\r\nB-1;Pinza;Knipex;;;RSSMRA80A01H501U;12345670017;"));
    QVERIFY(data.contains(";resta;\r\n")); // the note kept by the update, then the warning level
}

void TestCliImporta::refusesWhatCannotBeImported()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const Run run = RunCli({QStringLiteral("importa"), Fixture("binario.csv"), QStringLiteral("--cartella"), folder});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("velmora-cli: Il file non è un testo CSV: contiene dati binari.\n"));
    // A refusal speaks on the error stream alone.
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(PercorsoArchivio(folder)));
}

VELMORA_GUI_TEST_MAIN(TestCliImporta)
#include "test_cli_importa.moc"
