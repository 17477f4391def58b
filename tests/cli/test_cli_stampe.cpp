/*
 * Runs etichette and scheda with --pdf on a temporary folder holding an archive of two sample
 * cards, then looks at the exit code, the messages and the files left behind. Arguments are data
 * rows in which "{folder}" takes the place of the folder's path, because the rows are built before
 * the folder exists. Good calls must leave a PDF with an A4 page, refused ones must leave neither
 * a PDF nor a new archive.
 */
#include "support/archivebuilder.h"
#include "support/clirun.h"
#include "support/guitest.h"

#include <QDir>
#include <QFileInfo>

// velmora-cli etichette and scheda: the printed pages as PDF files, and clear refusals.
class TestCliStampe : public QObject
{
    Q_OBJECT
private slots:
    void commandsWriteAnA4Pdf_data();
    void commandsWriteAnA4Pdf();
    void badRequestsAreRefused_data();
    void badRequestsAreRefused();
};

void TestCliStampe::commandsWriteAnA4Pdf_data()
{
    QTest::addColumn<QStringList>("args");
    // The placeholder is followed directly by the file name, so the path put in its place has to
    // end with a separator.
    QTest::newRow("label sheet") << QStringList{
        QStringLiteral("etichette"),     QStringLiteral("--pdf"),   QStringLiteral("{folder}out.pdf"),
        QStringLiteral("--descrizione"), QStringLiteral("Vite M4"), QStringLiteral("--rigo1"),
        QStringLiteral("ART-1"),         QStringLiteral("--rigo6"), QStringLiteral("Conf. 100")};
    // Fifty letters is the longest line accepted; 51 are refused in the other test. Each of these
    // letters takes two bytes in UTF-8, so a limit counted in bytes would see 100 and wrongly
    // refuse the line.
    QTest::newRow("label lines of 50 accented letters") << QStringList{QStringLiteral("etichette"),
                                                                       QStringLiteral("--pdf"),
                                                                       QStringLiteral("{folder}out.pdf"),
                                                                       QStringLiteral("--rigo1"),
                                                                       QString(50, u'è'),
                                                                       QStringLiteral("--rigo6"),
                                                                       QString(50, u'Ù')};
    // The PDF path is the one thing etichette needs: with no text at all it still prints a sheet.
    QTest::newRow("empty label sheet") << QStringList{QStringLiteral("etichette"), QStringLiteral("--pdf"),
                                                      QStringLiteral("{folder}out.pdf")};
    // Position 2 is the last of the two cards, so this is also the upper limit of the valid range.
    // Unlike the label rows, a card needs a folder to be read from.
    QTest::newRow("card") << QStringList{
        QStringLiteral("scheda"),      QStringLiteral("--pdf"), QStringLiteral("{folder}out.pdf"),
        QStringLiteral("--posizione"), QStringLiteral("2"),     QStringLiteral("--cartella"),
        QStringLiteral("{folder}")};
}

void TestCliStampe::commandsWriteAnA4Pdf()
{
    QFETCH(QStringList, args);
    CliFolder folder;
    ArchiveBuilder().addSamples(2).write(folder.path());
    const CliRun result = folder.run(args);
    // Not QCOMPARE, so that the command's standard error is shown when it fails.
    QVERIFY2(result.exitCode == 0, result.err.constData());
    const QByteArray bytes = folder.bytes(QStringLiteral("out.pdf"));
    QVERIFY(bytes.startsWith("%PDF"));
    // A4 is 210 x 297 mm, which at 72 points to the inch gives 595.28 x 841.89, here rounded to
    // whole points. The text is searched as it stands in the file, so a change in how the PDF
    // writer formats numbers would fail too.
    QVERIFY(bytes.contains("/MediaBox [0 0 595.000000 842.000000]"));
    // The symbol the page needed was written elsewhere: the program folder's file is untouched.
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("CodiceQR.bmp"))));
}

// Exit code 2 is for a call or position that isn't valid, 5 for a text too long for a symbol, 1
// for an archive not found or a file that can't be written. The text in "says" need only be part
// of what is printed.
void TestCliStampe::badRequestsAreRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    const QString scheda = QStringLiteral("scheda");
    const QString pdf = QStringLiteral("--pdf");
    const QString out = QStringLiteral("{folder}out.pdf");
    const QString cartella = QStringLiteral("--cartella");
    const QString folder = QStringLiteral("{folder}");
    const QString posizione = QStringLiteral("--posizione");
    QTest::newRow("no pdf") << QStringList{QStringLiteral("etichette")} << 2 << QStringLiteral("--pdf");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("etichette"), pdf, out, QStringLiteral("--rigo7"),
                                                   QStringLiteral("x")}
                                    << 2 << QStringLiteral("rigo7");
    QTest::newRow("no position") << QStringList{scheda, pdf, out, cartella, folder} << 2
                                 << QStringLiteral("velmora-cli: manca --posizione N");
    QTest::newRow("position 0") << QStringList{scheda, pdf, out, posizione, QStringLiteral("0"), cartella, folder} << 2
                                << QStringLiteral("non valida");
    QTest::newRow("position not a number")
        << QStringList{scheda, pdf, out, posizione, QStringLiteral("due"), cartella, folder} << 2
        << QStringLiteral("non valida");
    QTest::newRow("label line longer than the window allows")
        << QStringList{QStringLiteral("etichette"), pdf, out, QStringLiteral("--rigo3"), QString(51, u'x')} << 2
        << QStringLiteral("velmora-cli: il valore di --rigo3 supera i 50 caratteri");
    // 3000 bytes are above the 2953 that the largest QR symbol can hold.
    QTest::newRow("description too long for a symbol")
        << QStringList{QStringLiteral("etichette"), pdf, out, QStringLiteral("--descrizione"), QString(3000, u'a')} << 5
        << QStringLiteral("velmora-cli: il testo è troppo lungo per un simbolo QR");
    // The number is well formed but the archive has two cards, so this refusal can be given only
    // after the archive is read.
    QTest::newRow("position past the last card")
        << QStringList{scheda, pdf, out, posizione, QStringLiteral("3"), cartella, folder} << 2
        << QStringLiteral("velmora-cli: posizione \"3\" non valida: l'archivio contiene 2 schede");
    // The folder "vuota" does exist, made by the test before the run, so what is missing is the
    // archive and not the folder.
    QTest::newRow("no archive in the folder")
        << QStringList{scheda, pdf, out, posizione, QStringLiteral("1"), cartella, QStringLiteral("{folder}vuota")} << 1
        << QStringLiteral("archivio non trovato");
    // The folder "manca" is never made, so the PDF can't be opened there. Card and position are
    // valid, which leaves the writing as the one cause of failure.
    QTest::newRow("pdf cannot be written")
        << QStringList{scheda,   pdf,   QStringLiteral("{folder}manca/out.pdf"), posizione, QStringLiteral("1"),
                       cartella, folder}
        << 1 << QStringLiteral("out.pdf");
}

void TestCliStampe::badRequestsAreRefused()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    CliFolder folder;
    ArchiveBuilder().addSamples(2).write(folder.path());
    // Has to come before the run, since one row points the command at this empty folder. The other
    // rows don't use it.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("vuota")));
    const CliRun result = folder.run(args);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.errors().contains(says), result.err.constData());
    // Holds for each row, including those refused late, after the archive was read: no PDF may
    // remain, not even a partial one.
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("out.pdf"))));
    // Reading never creates an archive.
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("vuota/Schedario_Articoli.edb"))));
}

VELMORA_GUI_TEST_MAIN(TestCliStampe)
#include "test_cli_stampe.moc"
