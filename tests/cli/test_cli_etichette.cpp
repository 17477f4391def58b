/*
 * Prints label sheets with "velmora-cli etichette", turns the PDF pages into images and checks
 * which label sits in which place and where the ink begins; it then looks up scanned descriptions
 * with "velmora-cli trova". Most tests start from the same five-card archive, in which card 3
 * differs by having no description to encode. Measuring the finished page covers the whole way
 * from the command line through layout and calibration to the PDF. Bad requests are tested on both
 * the message and the absence of a file.
 */
#include "labels/calibrazione.h"
#include "labels/foglioetichette.h"
#include "support/archivebuilder.h"
#include "support/clirun.h"
#include "support/guitest.h"
#include "support/labelsheetink.h"
#include "support/pageink.h"
#include "support/pdfpages.h"

#include <QFileInfo>

// velmora-cli etichette with a start position, offsets and the cards of an archive, and
// velmora-cli trova: the PDF pages read back as a user's PDF reader and phone would.
class TestCliEtichette : public QObject
{
    Q_OBJECT
private slots:
    void labelsForTheListedCardsFromTheStartPosition();
    void offsetsMoveThePageAndOverrideTheSavedOnes();
    void badRequestsWriteNothing_data();
    void badRequestsWriteNothing();
    void trovaPrintsThePositionsOfTheScannedDescription();

private:
    // Five cards "ART-n" described "Descrizione n"; card 3 has no description.
    static void writeArchive(const CliFolder& folder)
    {
        ArchiveBuilder builder;
        for (int n = 1; n <= 5; ++n)
            builder.add({{Campo::Codice, QStringLiteral("ART-%1").arg(n)},
                         {Campo::Descrizione, n == 3 ? QString() : QStringLiteral("Descrizione %1").arg(n)},
                         {Campo::Rigo01, QStringLiteral("ART-%1").arg(n)}});
        builder.write(folder.path());
    }
};

void TestCliEtichette::labelsForTheListedCardsFromTheStartPosition()
{
    CliFolder folder;
    writeArchive(folder);
    const QString pdf = folder.file(QStringLiteral("lotto.pdf"));
    // Cards 5, 2 and 3, in the order given and not sorted, with three copies each: 9 labels.
    // Starting at place 8, five fit in places 8 to 12 and the other four go to places 1 to 4 of a
    // second sheet.
    const CliRun result =
        folder.runHere({QStringLiteral("etichette"), QStringLiteral("--pdf"), pdf, QStringLiteral("--posizioni"),
                        QStringLiteral("5,2-3"), QStringLiteral("--copie"), QStringLiteral("3"),
                        QStringLiteral("--inizio"), QStringLiteral("8")});
    QVERIFY2(result.exitCode == 0, result.err.constData());
    // The note counts cards and not labels: card 3 is printed three times but reported once.
    QCOMPARE(result.output(),
             QStringLiteral("9 etichette su 2 fogli\nschede senza descrizione, stampate senza codice QR: 1\n"));
    const QList<QImage> pages = PdfPages(pdf, 150);
    QCOMPARE(pages.size(), 2);
    // "-" is expected where a label is printed without a QR code, and an empty string where the
    // place is left blank, so the two cases are told apart.
    const QString d5 = QStringLiteral("Descrizione 5"), d2 = QStringLiteral("Descrizione 2"), no = QStringLiteral("-");
    const QString expected[2][12] = {{{}, {}, {}, {}, {}, {}, {}, d5, d5, d5, d2, d2},
                                     {d2, no, no, no, {}, {}, {}, {}, {}, {}, {}, {}}};
    // Places are numbered from 1, the table from 0. The table has 12 columns, so
    // EtichettePerFoglio must not be larger than that.
    for (int p = 0; p < 2; ++p)
        for (int k = 1; k <= EtichettePerFoglio; ++k)
            QCOMPARE(LabelOnSheet(pages[p], 150, k), expected[p][k - 1]);

    // Without --posizioni, every card, once.
    QVERIFY(QFile::remove(pdf));
    const CliRun all = folder.runHere({QStringLiteral("etichette"), QStringLiteral("--pdf"), pdf});
    QVERIFY2(all.exitCode == 0, all.err.constData());
    QVERIFY(all.output().startsWith(QStringLiteral("5 etichette su 1 foglio\n")));
}

void TestCliEtichette::offsetsMoveThePageAndOverrideTheSavedOnes()
{
    CliFolder folder;
    writeArchive(folder);
    // Where the ink of the printed sheet begins, in units.
    auto corner = [&](const QStringList& extra) -> QPointF {
        const QString pdf = folder.file(QStringLiteral("foglio.pdf"));
        // The same file name is used for each run; removing it first keeps an earlier sheet from
        // being measured in place of a new one.
        QFile::remove(pdf);
        const CliRun result = folder.runHere(QStringList{QStringLiteral("etichette"), QStringLiteral("--pdf"), pdf,
                                                         QStringLiteral("--descrizione"), QStringLiteral("Vite M4")} +
                                             extra);
        // QVERIFY cannot be used here, as it returns without a value. A failed run gives a corner
        // far off the page instead, which the tolerances below reject.
        if (result.exitCode != 0)
            return {-100, -100};
        const QImage page = PdfPages(pdf, 300).value(0);
        // The area is a whole A4 page in units of 1/96 inch: 210 mm / 25,4 x 96 = 793,7 and 297 mm
        // gives 1122,5.
        return PageInk(page, 300).inkIn(QRectF(0, 0, 794, 1123)).topLeft();
    };
    // Offsets of zero are given outright, so this sheet is the reference for the other two.
    const QPointF straight = corner({QStringLiteral("--scostamento-x"), QStringLiteral("0"),
                                     QStringLiteral("--scostamento-y"), QStringLiteral("0")});
    // Saved only after the reference sheet is printed. The next run passes no offsets and must
    // pick these up; the one after it passes its own, which must replace the saved ones and not
    // add to them.
    QVERIFY(ScriviCalibrazione(folder.path(), {-3, 4}, nullptr));
    const QPointF saved = corner({});
    const QPointF given = corner({QStringLiteral("--scostamento-x"), QStringLiteral("2,5"),
                                  QStringLiteral("--scostamento-y"), QStringLiteral("-1,5")});
    const double unitsPerMm = 96 / 25.4;
    QVERIFY(std::abs(straight.x() - 24) < 1.5 && std::abs(straight.y() - 23) < 1.5);
    // One millimetre is about 3,78 units. A saved x of -3 mm moves the ink 11,3 units to the left,
    // so adding them back must give nearly 0. The tolerance of 0,7 units is about two pixels at
    // 300 dpi, where a pixel is 0,32 units.
    QVERIFY(std::abs(saved.x() - straight.x() + 3 * unitsPerMm) < 0.7);
    QVERIFY(std::abs(saved.y() - straight.y() - 4 * unitsPerMm) < 0.7);
    // 2,5 mm from the reference, not -0,5, which would be the saved and given offsets added
    // together.
    QVERIFY(std::abs(given.x() - straight.x() - 2.5 * unitsPerMm) < 0.7);
    QVERIFY(std::abs(given.y() - straight.y() + 1.5 * unitsPerMm) < 0.7);
}

void TestCliEtichette::badRequestsWriteNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    const auto row = [](const char* name, const QStringList& args, const char* says) {
        QTest::newRow(name) << args << QString::fromUtf8(says);
    };
    // Rows about cards pass --cartella with the placeholder for the test folder; the others are
    // refused for an option that needs no archive.
    const QString cartella = QStringLiteral("--cartella"), folder = QStringLiteral("{folder}");
    // 0 and 13 lie just outside the places 1 to 12 of a sheet.
    row("start 0", {QStringLiteral("--inizio"), QStringLiteral("0")}, "--inizio \"0\" non valido");
    row("start 13", {QStringLiteral("--inizio"), QStringLiteral("13")}, "da 1 a 12");
    row("offset past 10 mm", {QStringLiteral("--scostamento-x"), QStringLiteral("10,5")}, "--scostamento-x");
    row("offset with a full stop", {QStringLiteral("--scostamento-y"), QStringLiteral("1.5")}, "con la virgola");
    row("position past the end", {cartella, folder, QStringLiteral("--posizioni"), QStringLiteral("2,6")},
        "la posizione 6 non esiste: l'archivio contiene 5 schede");
    // The range is refused for its first end: positions start at 1, even though 1 and 2 do exist.
    row("position 0", {cartella, folder, QStringLiteral("--posizioni"), QStringLiteral("0-2")},
        "\"0\" non è una posizione");
    row("reversed range", {cartella, folder, QStringLiteral("--posizioni"), QStringLiteral("4-2")}, "4-2");
    // The message answers with a sample of a well-formed list, and the row looks for that sample.
    row("empty item", {cartella, folder, QStringLiteral("--posizioni"), QStringLiteral("1,,2")}, "1,4,7-12");
    row("copies 0", {cartella, folder, QStringLiteral("--copie"), QStringLiteral("0")}, "da 1 a 99");
    row("copies 100", {cartella, folder, QStringLiteral("--copie"), QStringLiteral("100")}, "da 1 a 99");
    // Without a folder there are no cards to repeat, so --copie has nothing to work on.
    row("copies of a typed label", {QStringLiteral("--copie"), QStringLiteral("2")}, "--copie va con le schede");
    row("typed lines with listed cards",
        {cartella, folder, QStringLiteral("--rigo1"), QStringLiteral("x"), QStringLiteral("--posizioni"),
         QStringLiteral("1")},
        "--posizioni va con le schede dell'archivio");
}

void TestCliEtichette::badRequestsWriteNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    CliFolder folder;
    writeArchive(folder);
    // The placeholder has to stand for the folder with its closing slash, or "{folder}out.pdf"
    // would not be the file looked for at the end.
    const CliRun result = folder.run(
        QStringList{QStringLiteral("etichette"), QStringLiteral("--pdf"), QStringLiteral("{folder}out.pdf")} + args);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.errors().startsWith(QStringLiteral("velmora-cli: ")) && result.errors().contains(says),
             result.err.constData());
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("out.pdf"))));
}

void TestCliEtichette::trovaPrintsThePositionsOfTheScannedDescription()
{
    CliFolder folder;
    ArchiveBuilder()
        .add({{Campo::Descrizione, QStringLiteral("Tassello")}})
        .add({{Campo::Descrizione, QStringLiteral("Vite")}})
        .add({{Campo::Descrizione, QStringLiteral("Tassello")}})
        .add({{Campo::Descrizione, QStringLiteral("Pinza à becchi lunghi")}})
        .add({{Campo::Descrizione, QStringLiteral("Cacciavite “Extra” – 4,20 €")}})
        .write(folder.path());
    // Spaces around the text are ignored, but case counts, and a blank scan finds nothing. The
    // last two rows are garbled scans that must still match: à is the bytes C3 A0, read one by one
    // as Ã and a no-break space; € is E2 82 AC, read in Windows-1252 as three characters. Byte 9D
    // has no character in Windows-1252, so it stays as U+009D.
    const struct
    {
        const char* scanned;
        int exitCode;
        const char* out;
    } cases[] = {
        {"Vite", 0, "2\n"},
        {"  Tassello ", 0, "1\n3\n"},
        {"tassello", 1, ""},
        {"   ", 1, ""},
        {"Pinza à becchi lunghi", 0, "4\n"},
        // The symbol's UTF-8 bytes read by a scanner as Latin-1 and as Windows-1252.
        {"Pinza \u00C3\u00A0 becchi lunghi", 0, "4\n"},
        {"Cacciavite \u00E2\u20AC\u0153Extra\u00E2\u20AC\u009D \u00E2\u20AC\u201C 4,20 \u00E2\u201A\u00AC", 0, "5\n"},
    };
    // Positions are printed one to a line in archive order, so "Tassello" gives 1 and 3. When
    // nothing matches, the output stays empty and the message goes to the errors, with exit 1.
    for (const auto& c : cases) {
        const CliRun result =
            folder.runHere({QStringLiteral("trova"), QStringLiteral("--scansione"), QString::fromUtf8(c.scanned)});
        QCOMPARE(result.exitCode, c.exitCode);
        QCOMPARE(result.output(), QString::fromUtf8(c.out));
        if (c.exitCode == 1)
            QCOMPARE(result.errors(), QStringLiteral("velmora-cli: nessuna scheda con questa descrizione\n"));
    }
}

VELMORA_GUI_TEST_MAIN(TestCliEtichette)
#include "test_cli_etichette.moc"
