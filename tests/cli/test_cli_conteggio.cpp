/*
 * Drives a physical stock count through "velmora-cli conteggio": opening it, printing sheets,
 * recording quantities, importing a handheld file, listing differences, closing and printing the
 * record. Commands run against a fresh folder with three cards, and the results are read back from
 * the ledger with SQL, from the archive and from the PDF text, not just from what the command
 * prints. The first test is one long story in which each figure follows from the entries before
 * it, so changing a quantity early on changes the totals further down. The others check that a
 * refused command leaves counts, cards and movements alone.
 */
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "support/clirun.h"
#include "support/guitest.h"
#include "support/pdfpages.h"
#include "support/sqlitetext.h"
#include "support/stocktakeshelves.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The three cards of WriteStocktakeShelves.
struct Folder : CliFolder
{
    Folder() { WriteStocktakeShelves(path()); }

    CliRun count(const QString& sub, const QStringList& args) const
    {
        // The subcommand must follow "conteggio" directly, ahead of the options, because the two
        // words together name the command.
        return runHere(QStringList{QStringLiteral("conteggio"), sub} + args);
    }
    // A new count; its number.
    QString open(const QStringList& args = {}) const
    {
        // "conteggio nuovo" prints the bare number of the new count. A failed run gives an empty
        // string, which the callers' comparison with the expected number then rejects.
        const CliRun run = count(QStringLiteral("nuovo"), args);
        return run.exitCode == 0 ? run.output().trimmed() : QString();
    }
    // Asks the ledger database directly, so a check does not depend on the commands being tested.
    QString sql(const char* query) const { return SqliteText(Ledger::path(path()), query); }
    QString stock(int p) const
    {
        // The archive is opened anew at each call, so the figure is the one the last command left
        // on disk.
        Archivio a = ApriArchivio(path());
        return LeggiScheda(a, p).text(Campo::Giacenza);
    }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile out(file(name));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return file(name);
    }
};

// Puts "--conteggio N" before the other arguments. The number is text so that a row can also pass
// one that is no number, such as "uno".
QStringList numbered(const QString& number, const QStringList& args = {})
{
    return QStringList{QStringLiteral("--conteggio"), number} + args;
}

} // namespace

class TestCliConteggio : public QObject
{
    Q_OBJECT
private slots:
    void aCountFromSheetsToRecord();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void aHandheldFileWithBadRowsWritesNothing();
    void aCountOfTwoWordsIsNamedWhole();
};

// Sheets, entries by position, code and handheld file, differences, a trial closing, the
// closing itself and the record, all from the command line.
void TestCliConteggio::aCountFromSheetsToRecord()
{
    Folder f;
    // "scaffale" in lower case is enough to take in cards placed in "Scaffale B1": the place is
    // matched on a part of it and without regard to case.
    const QString number =
        f.open({QStringLiteral("--data"), QStringLiteral("31/12/2026"), QStringLiteral("--descrizione"),
                QStringLiteral("Chiusura d'anno"), QStringLiteral("--collocazione"), QStringLiteral("scaffale")});
    QCOMPARE(number, QStringLiteral("1"));
    // A date given without a time stands for the end of that day. The column holds seconds since
    // 1970, so the query turns them back into local time before comparing.
    QCOMPARE(f.sql("SELECT datetime(data, 'unixepoch', 'localtime') FROM conteggi"),
             QStringLiteral("2026-12-31 23:59:59"));

    const QString sheets = f.file(QStringLiteral("fogli.pdf"));
    // With --fogli the command prints the sheets to fill in, which needs an open count; without
    // it, it prints the record, which needs a closed one.
    CliRun run = f.count(QStringLiteral("stampa"),
                         numbered(number, {QStringLiteral("--pdf"), sheets, QStringLiteral("--fogli")}));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.output().trimmed(), QStringLiteral("Scritto %1: 1 pagine.").arg(sheets));
    const QString sheetText = PdfText(sheets);
    for (const char* expected : {"Foglio di conteggio", "Inventario fisico n. 1 del 31/12/2026 23:59", "VITE-M6",
                                 "Vite M6 x 30 inox", "Scaffale B1", "Contati", "Contato da:"})
        QVERIFY2(sheetText.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!sheetText.contains(QStringLiteral("Attesi"))); // the expected stock only when asked for
    // The order of the cards on the sheet is checked by where their codes first occur in the
    // extracted text.
    QVERIFY(sheetText.indexOf(QStringLiteral("VITE-M6")) < sheetText.indexOf(QStringLiteral("RONDELLA")));

    run = f.count(QStringLiteral("registra"), numbered(number, {QStringLiteral("--posizione"), QStringLiteral("1"),
                                                                QStringLiteral("--quantita"), QStringLiteral("6")}));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.output().trimmed(), QStringLiteral("Conteggio 1, scheda 1: contati 6."));
    // The code is found despite its lower case, and --somma adds to the quantity already recorded:
    // 6 + 2 = 8. Without --somma the new figure would take the place of the old one.
    run = f.count(QStringLiteral("registra"),
                  numbered(number, {QStringLiteral("--codice"), QStringLiteral("vite-m6"), QStringLiteral("--quantita"),
                                    QStringLiteral("2"), QStringLiteral("--somma")}));
    QCOMPARE(run.output().trimmed(), QStringLiteral("Conteggio 1, scheda 1: contati 8."));
    // The file has a byte order mark, a heading, a blank row and the same code twice in different
    // case. The mark is a literal of its own because a hex escape takes in every hex digit that
    // follows: joined to "codice", \xBF would swallow the "c".
    const QString handheld =
        f.writeFile(QStringLiteral("terminale.csv"), "\xEF\xBB\xBF"
                                                     "codice;quantit\xC3\xA0\r\nRONDELLA;60\r\n\r\nrondella;45\r\n");
    run = f.count(QStringLiteral("importa"), numbered(number, {handheld}));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // Heading and blank row are not counted as read. The two rows of RONDELLA are added up on one
    // card: 60 + 45 = 105.
    QCOMPARE(run.output().trimmed(), QStringLiteral("Conteggio 1: 2 righe lette, 1 schede registrate."));

    run = f.count(QStringLiteral("differenze"), numbered(number));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QString differences = run.output();
    // Counted less expected: 8 - 10 = -2, worth -1,00 at 0,50 a piece.
    QVERIFY2(differences.contains(QStringLiteral("1  VITE-M6  Vite M6 x 30 inox  pz  attesi 10  contati 8  "
                                                 "differenza -2  valore -1,00")),
             qPrintable(differences));
    // RONDELLA: 105 - 100 = +5, at 0,05 a piece +0,25.
    QVERIFY2(differences.contains(QStringLiteral("differenza +5  valore +0,25")), qPrintable(differences));
    // Card 2 has no quantity yet. It is listed apart and stays out of the totals, since its stock
    // would be left as it is unless the closing says otherwise.
    QVERIFY2(differences.contains(QStringLiteral("Non contate (lasciate invariate):\n2  DADO-M6")),
             qPrintable(differences));
    // The balance is 0,25 - 1,00 = -0,75; gains and losses are also given separately, so they do
    // not hide each other.
    QVERIFY2(differences.contains(QStringLiteral("Totale differenze positive: Euro 0,25; negative: Euro -1,00; "
                                                 "saldo: Euro -0,75.")),
             qPrintable(differences));
    const QString csv = f.file(QStringLiteral("differenze.csv"));
    QCOMPARE(f.count(QStringLiteral("differenze"), numbered(number, {QStringLiteral("--csv"), csv})).exitCode, 0);
    // The same difference as a row of the file: expected 100, counted 105, difference 5, unit
    // value 0,05, total 0,25. Decimals have a comma, hence the semicolons between fields.
    QVERIFY(f.bytes(QStringLiteral("differenze.csv"))
                .contains("3;RONDELLA;Rondella piana 6;pz;Scaffale B1;100;105;5;0,05;0,25\r\n"));

    // A trial changes nothing; the record of an open count is refused.
    run =
        f.count(QStringLiteral("chiudi"),
                numbered(number, {QStringLiteral("--prova"), QStringLiteral("--non-contati"), QStringLiteral("zero")}));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.output().contains(QStringLiteral("Prova: il conteggio resta aperto")));
    // Card 2 is the one that "--non-contati zero" would empty, so its stock of 4 shows that the
    // trial did not touch the archive.
    QCOMPARE(f.stock(2), QStringLiteral("4"));
    // No --fogli here, so this asks for the record. Exit 2 marks the request itself as wrong at
    // this stage of the count.
    QCOMPARE(
        f.count(QStringLiteral("stampa"), numbered(number, {QStringLiteral("--pdf"), f.file("verbale.pdf")})).exitCode,
        2);

    run =
        f.count(QStringLiteral("chiudi"), numbered(number, {QStringLiteral("--non-contati"), QStringLiteral("zero")}));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // With "zero" the uncounted card 2 becomes a third adjustment, from 4 to 0. It adds 0,80 to
    // the losses, which go from 1,00 to 1,80, while the gains stay at 0,25.
    QCOMPARE(run.output().trimmed(), QStringLiteral("Conteggio 1 chiuso: 3 rettifiche inventariali al 31/12/2026; "
                                                    "differenze positive Euro 0,25, negative Euro -1,80."));
    // Closing writes the counted quantities into the cards: 8 and 105 as recorded, 0 for the card
    // nobody counted.
    QCOMPARE(f.stock(1), QStringLiteral("8"));
    QCOMPARE(f.stock(2), QStringLiteral("0"));
    QCOMPARE(f.stock(3), QStringLiteral("105"));
    // DISTINCT leaves one row per different note, and group_concat would join a second one after
    // "|". A single text therefore proves that the movements all carry the same note, made of the
    // date and the description of the count.
    QCOMPARE(f.sql("SELECT group_concat(nota, '|') FROM (SELECT DISTINCT nota FROM movimenti)"),
             QStringLiteral("Inventario fisico del 31/12/2026: Chiusura d'anno"));

    const QString record = f.file(QStringLiteral("verbale.pdf"));
    run = f.count(QStringLiteral("stampa"), numbered(number, {QStringLiteral("--pdf"), record}));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // simplified() turns line breaks and runs of spaces into single spaces, so a phrase that wraps
    // in the PDF is still found.
    const QString recordText = PdfText(record).simplified();
    // The total is the value of the new stock: 8 x 0,50 + 0 + 105 x 0,05 = 9,25. The balance is
    // 0,25 - 1,80 = -1,55. "non contata" marks card 2, whose zero was not counted by anyone.
    for (const char* expected :
         {"Verbale di inventario fisico", "Inventario al 31/12/2026 23:59", "Valore totale dell'inventario: € 9,25",
          "Differenze positive: +€ 0,25", "Differenze negative: -€ 1,80", "Saldo: -€ 1,55", "Metodo di valutazione",
          "costo medio ponderato", "Conteggio eseguito da", "Controllato da", "non contata"})
        QVERIFY2(recordText.contains(QString::fromUtf8(expected)), expected);

    // Closed: read-only.
    run = f.count(QStringLiteral("registra"), numbered(number, {QStringLiteral("--posizione"), QStringLiteral("1"),
                                                                QStringLiteral("--quantita"), QStringLiteral("1")}));
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.message(), QByteArray("velmora-cli: il conteggio 1 è chiuso: non si può più cambiare"));
}

void TestCliConteggio::badInputWritesNothing_data()
{
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Builds the arguments of an entry by position in count 1, the open one. The figures are text
    // so that rows can pass quantities that are no valid number.
    const auto entry = [](const char* position, const char* quantity) {
        return numbered(QStringLiteral("1"), {QStringLiteral("--posizione"), QString::fromUtf8(position),
                                              QStringLiteral("--quantita"), QString::fromUtf8(quantity)});
    };
    // The test opens counts 1 and 2 only, so 7 is free. QTest stores plain literals as QString,
    // which matches the "sub" and "message" columns.
    QTest::newRow("a count that does not exist")
        << "registra"
        << numbered(QStringLiteral("7"), {QStringLiteral("--posizione"), QStringLiteral("1"),
                                          QStringLiteral("--quantita"), QStringLiteral("1")})
        << "il conteggio 7 non esiste";
    // Card 3 belongs to count 2, so the closed count is the only reason left to refuse it.
    QTest::newRow("a closed count") << "registra"
                                    << numbered(QStringLiteral("2"),
                                                {QStringLiteral("--posizione"), QStringLiteral("3"),
                                                 QStringLiteral("--quantita"), QStringLiteral("1")})
                                    << "il conteggio 2 è chiuso: non si può più cambiare";
    // Card 3 exists in the archive but stands in B1, while count 1 was opened for "Scaffale A".
    QTest::newRow("a card outside the count")
        << "registra" << entry("3", "1") << "la scheda 3 non fa parte del conteggio 1";
    QTest::newRow("a quantity with decimals")
        << "registra" << entry("1", "3,5") << "quantità \"3,5\" non valida: serve un numero intero da 0 in su";
    QTest::newRow("a negative quantity to put in place")
        << "registra" << entry("1", "-2") << "quantità \"-2\" non valida";
    // RONDELLA is the code of card 3: a code is looked up among the cards of the count, not in the
    // whole archive.
    QTest::newRow("a code of no card of the count")
        << "registra"
        << numbered(QStringLiteral("1"), {QStringLiteral("--codice"), QStringLiteral("RONDELLA"),
                                          QStringLiteral("--quantita"), QStringLiteral("1")})
        << "nessuna scheda del conteggio 1 ha il codice \"RONDELLA\"";
    // The parentheses matter: inside them << appends to the list, outside them it would feed the
    // next column of the row.
    QTest::newRow("position and code") << "registra"
                                       << (entry("1", "1") << QStringLiteral("--codice") << QStringLiteral("VITE-M6"))
                                       << "serve --posizione oppure --codice, uno solo dei due";
    QTest::newRow("a count number that is no number")
        << "differenze" << numbered(QStringLiteral("uno")) << "--conteggio \"uno\" non valido";
    QTest::newRow("an unknown choice for uncounted cards")
        << "chiudi" << numbered(QStringLiteral("1"), {QStringLiteral("--non-contati"), QStringLiteral("via")})
        << "--non-contati \"via\" non valido: serve invariati oppure zero";
    QTest::newRow("closing a closed count")
        << "chiudi" << numbered(QStringLiteral("2")) << "il conteggio 2 è chiuso: non si può più cambiare";
    // Well formed, but February has no 31st: the date has to be refused, not moved on into March.
    QTest::newRow("a date that is no day")
        << "nuovo" << QStringList{QStringLiteral("--data"), QStringLiteral("31/02/2026")}
        << "--data \"31/02/2026\" non è una data valida: serve GG/MM/AAAA";
}

// Each refused with exit 2 and an Italian message: no figure, count, card or movement changes.
void TestCliConteggio::badInputWritesNothing()
{
    QFETCH(QString, sub);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Folder f;
    // Sets up what the rows rely on: count 1 open on "Scaffale A", count 2 on "B1" and closed at
    // once with nothing counted.
    QCOMPARE(f.open({QStringLiteral("--collocazione"), QStringLiteral("Scaffale A")}), QStringLiteral("1"));
    QCOMPARE(f.open({QStringLiteral("--collocazione"), QStringLiteral("B1")}), QStringLiteral("2"));
    QCOMPARE(f.count(QStringLiteral("chiudi"), numbered(QStringLiteral("2"))).exitCode, 0);
    // Card 1 gets a 9 beforehand, so a refused command that still wrote its quantity would show up
    // as a different figure.
    f.count(QStringLiteral("registra"),
            numbered(QStringLiteral("1"), {QStringLiteral("--posizione"), QStringLiteral("1"),
                                           QStringLiteral("--quantita"), QStringLiteral("9")}));
    // Folds counts, counted quantities and the number of movements into one string to compare
    // before and after; card 1 appears in it as "1=9". The ifnull calls are needed because joining
    // text to NULL gives NULL and group_concat skips NULLs: an open count or an uncounted card
    // would drop out of the string.
    const char* state = "SELECT (SELECT group_concat(numero || ':' || revisione || ':' || ifnull(chiuso, '-')) FROM "
                        "conteggi) || '/' || (SELECT group_concat(posizione || '=' || ifnull(contato, '-')) FROM "
                        "conteggio_schede) || '/' || (SELECT count(*) FROM movimenti)";
    const QString before = f.sql(state);
    // The stock figures are in the archive, outside the ledger that the query reads, so its bytes
    // are compared as well.
    const QByteArray archive = FileBytes(PercorsoArchivio(f.path()));

    const CliRun run = f.count(sub, args);
    QCOMPARE(run.exitCode, 2);
    // Only the start is compared, so a row may give just the first part of a longer message.
    QVERIFY2(run.message().startsWith((QStringLiteral("velmora-cli: ") + message).toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QCOMPARE(f.sql(state), before);
    QCOMPARE(FileBytes(PercorsoArchivio(f.path())), archive);
}

// A terminal's file with an unknown code and a figure that is no whole number: every wrong row
// said with its number, none of the right ones recorded.
void TestCliConteggio::aHandheldFileWithBadRowsWritesNothing()
{
    Folder f;
    // Opened without a place, so the count includes the codes of rows 1 and 4: those two rows are
    // right in themselves.
    const QString number = f.open();
    const QString handheld =
        f.writeFile(QStringLiteral("terminale.csv"), "VITE-M6;3\nBULLONE-M8;2\nDADO-M6;1,5\nRONDELLA;7\n;4\n");
    const CliRun run = f.count(QStringLiteral("importa"), numbered(number, {handheld}));
    QCOMPARE(run.exitCode, 2);
    // Reading goes on after the first wrong row, so one run reports rows 2, 3 and 5 together. This
    // file has no heading, and its first row is number 1.
    QCOMPARE(run.errors(),
             QStringLiteral("velmora-cli: riga 2: codice \"BULLONE-M8\" sconosciuto tra le schede del conteggio 1\n"
                            "velmora-cli: riga 3: quantità \"1,5\" non valida: serve un numero intero da 0 a "
                            "999999999999\n"
                            "velmora-cli: riga 5: manca il codice\n"
                            "velmora-cli: nessuna quantità è stata registrata: correggere le righe indicate\n"));
    // count(contato) skips NULLs: 0 means that the 3 of VITE-M6 and the 7 of RONDELLA were not
    // kept either.
    QCOMPARE(f.sql("SELECT count(contato) FROM conteggio_schede"), QStringLiteral("0"));

    const CliRun missing =
        f.count(QStringLiteral("importa"), numbered(number, {f.file(QStringLiteral("nessuno.csv"))}));
    // A file that cannot be read is a failure, exit 1; wrong contents, like a wrong call, give 2.
    QCOMPARE(missing.exitCode, 1);
}

// "conteggio" alone, or with a word that is no command of it, is a wrong call that lists them.
void TestCliConteggio::aCountOfTwoWordsIsNamedWhole()
{
    Folder f;
    CliRun run = f.run({QStringLiteral("conteggio")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(
        run.message().startsWith(
            "velmora-cli: manca il comando dopo conteggio (conteggio nuovo|registra|importa|differenze|chiudi|stampa)"),
        run.err.constData());
    run = f.run({QStringLiteral("conteggio"), QStringLiteral("apri")});
    QCOMPARE(run.exitCode, 2);
    // The message repeats both words; "conteggio" alone would name something that does exist.
    QVERIFY(run.message().startsWith("velmora-cli: comando sconosciuto: conteggio apri"));
    // The help takes the two words as one command and, unlike the wrong calls above, ends with 0.
    // Adding --help to the command prints its usage in the same way.
    run = f.run({QStringLiteral("help"), QStringLiteral("conteggio"), QStringLiteral("chiudi")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(
        run.output().startsWith(QStringLiteral("Uso: velmora-cli conteggio chiudi [--cartella DIR] --conteggio N")));
    run = f.run({QStringLiteral("conteggio"), QStringLiteral("stampa"), QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.output().startsWith(QStringLiteral("Uso: velmora-cli conteggio stampa")));
}

VELMORA_GUI_TEST_MAIN(TestCliConteggio)
#include "test_cli_conteggio.moc"
