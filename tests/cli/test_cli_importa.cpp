/*
 * Runs the importa command on CSV files from the test data and checks what it prints and what it
 * leaves in the folder. One test previews, one updates a card, adds another and exports both
 * again, and one gives a binary file that must be refused. Each works in a new folder of its own,
 * so an archive found after the preview or the refusal could only come from the command.
 */
#include "archive/archivio.h"
#include "support/archivebuilder.h"
#include "support/clirun.h"
#include "support/guitest.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(VELMORA_TEST_DATA "/import/") + QString::fromLatin1(name);
}

// Counts cards by dividing the archive's size by the fixed size of a record; a missing archive has
// size 0 and so gives 0 cards.
int Cards(const QString& folder)
{
    return static_cast<int>(QFileInfo(PercorsoArchivio(folder)).size() / TSchedaArticolo::Size);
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
    CliFolder folder;
    const CliRun run = folder.runHere({QStringLiteral("importa"), Fixture("problemi.csv"), QStringLiteral("--prova")});
    QCOMPARE(run.exitCode, 0);
    const QString out = run.output();
    QVERIFY2(out.contains(QStringLiteral("Schede da aggiungere: 5\nRighe non importate: 4\n")), run.out);
    QVERIFY(
        out.contains(QStringLiteral("  riga 4, Costo unitario: \"dodici\" non è un importo: riga non importata\n")));
    QVERIFY(out.endsWith(QStringLiteral("Prova: nessuna scheda è stata scritta.\n")));
    QVERIFY(!QFile::exists(PercorsoArchivio(folder.path())));
}

void TestCliImporta::importsUpdatesAndExportsBack()
{
    CliFolder folder;
    // The CSV has a row for B-1 too; the note is set here so that the end of the test can tell an
    // updated card from a replaced one.
    ArchiveBuilder()
        .add({{Campo::Codice, QStringLiteral("B-1")}, {Campo::Note, QStringLiteral("resta")}})
        .write(folder.path());
    CliRun run =
        folder.runHere({QStringLiteral("importa"), Fixture("formato_virgola_lf.csv"), QStringLiteral("--aggiorna")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.endsWith("Schede aggiunte: 1 (dalla posizione 2)\nSchede aggiornate: 1\nRighe non importate: 0\n"),
             run.out);
    QCOMPARE(Cards(folder.path()), 2);

    const QString csv = folder.file(QStringLiteral("uscita.csv"));
    run = folder.runHere({QStringLiteral("esporta"), csv});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("Schede esportate: 2\n"));
    const QByteArray data = FileBytes(csv);
    // The literal is split after the byte order mark because the C of "Codice" is a hexadecimal
    // digit and would be read as part of the \xBF escape.
    QVERIFY(data.startsWith("\xEF\xBB\xBF"
                            "Codice articolo;"));
    QVERIFY(data.contains("\r\nB-1;Pinza;Knipex;;;RSSMRA80A01H501U;12345670017;"));
    QVERIFY(data.contains(";resta;\r\n")); // the note kept by the update, then the warning level
}

void TestCliImporta::refusesWhatCannotBeImported()
{
    CliFolder folder;
    const CliRun run = folder.runHere({QStringLiteral("importa"), Fixture("binario.csv")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errors(), QStringLiteral("velmora-cli: Il file non è un testo CSV: contiene dati binari.\n"));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(PercorsoArchivio(folder.path())));
}

VELMORA_GUI_TEST_MAIN(TestCliImporta)
#include "test_cli_importa.moc"
