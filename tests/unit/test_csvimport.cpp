#include "archive/archivio.h"
#include "archive/importi.h"
#include "archive/stockchange.h"
#include "ledger/ledger.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"
#include "support/ledgeragreement.h"
#include "support/libreoffice.h"
#include "support/sqlitetext.h"
#include "transfer/csvexport.h"
#include "transfer/csvimport.h"
#include "transfer/importwriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(VELMORA_TEST_DATA "/import/") + QString::fromLatin1(name);
}

QString Folder(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::vector<TSchedaArticolo> Cards(const QString& folder)
{
    std::vector<TSchedaArticolo> cards;
    if (!QFile::exists(PercorsoArchivio(folder)))
        return cards;
    Archivio archivio = ApriArchivio(folder);
    ReadCards(archivio, [&](int, const TSchedaArticolo& card) {
        cards.push_back(card);
        return true;
    });
    return cards;
}

std::string Field(const TSchedaArticolo& card, Campo field)
{
    return std::string(card.bytes(field));
}

// Plans and applies an import; the plan must succeed.
ImportResult Import(const QString& csv, const QString& folder, bool update = false)
{
    ImportPlan plan;
    QString error;
    EXPECT_TRUE(PlanImport(csv, folder, update, plan, &error)) << error.toStdString();
    ImportResult result;
    EXPECT_TRUE(ApplyImport(plan, folder, result)) << result.error.toStdString();
    return result;
}

TEST(CsvImport, ReadsEveryFormatIntoCards)
{
    const struct
    {
        const char* fixture;
        const char* format;
        std::vector<std::pair<Campo, std::string>> first;
        int cards;
    } cases[] = {
        {"formato_bom_crlf.csv",
         "UTF-8 con BOM, separatore \";\"",
         {{Campo::Codice, "A-1"},
          {Campo::Marca, "Bosch PSB"},
          {Campo::Note, "Dire \"subito\"; poi\r\nconsegnare"},
          {Campo::Giacenza, "0"},
          {Campo::Avviso, "0"},
          {Campo::Costo, "0,00"},
          {Campo::Valore, "0,00"}},
         2},
        {"formato_virgola_lf.csv",
         "UTF-8, separatore \",\"",
         {{Campo::Codice, "B-1"},
          {Campo::Tipologia, "Pinza"},
          {Campo::Descrizione, "Pinza universale, 180 mm"},
          {Campo::Iva, "12345670017"},
          {Campo::CodFisc, "RSSMRA80A01H501U"},
          {Campo::Giacenza, "4"},
          {Campo::Costo, "2,50"},
          {Campo::Valore, "10,00"}},
         2},
        {"formato_tab.csv",
         "UTF-8, separatore tabulazione",
         {{Campo::Codice, "C-1"}, {Campo::Descrizione, "Martello da carpentiere"}, {Campo::Giacenza, "7"}},
         1},
        {"formato_windows1252.csv",
         "Windows-1252, separatore \";\"",
         {{Campo::Collocazione, "Città, scaffale più alto"},
          {Campo::Descrizione, "Lampada € 5 – “offerta”"},
          {Campo::Costo, "5,00"}},
         1},
        // Excel's "Testo Unicode".
        {"formato_testo_unicode.txt",
         "UTF-16 LE, separatore tabulazione",
         {{Campo::Codice, "U-1"},
          {Campo::Tipologia, "Pinza"},
          {Campo::Marca, "Knipex 26"},
          {Campo::Descrizione, "Pinza à becchi lunghi “extra”"},
          {Campo::Costo, "4,20"}},
         2},
        {"utf16.csv", "UTF-16 LE, separatore \";\"", {{Campo::Codice, "F-1"}, {Campo::Descrizione, "Guanti"}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        QTemporaryDir dir;
        ImportPlan plan;
        QString error;
        ASSERT_TRUE(PlanImport(Fixture(c.fixture), Folder(dir), false, plan, &error)) << error.toStdString();
        EXPECT_EQ(DescribeFormat(plan.format).toStdString(), c.format);
        EXPECT_EQ(plan.toAppend, c.cards);
        EXPECT_FALSE(QFile::exists(PercorsoArchivio(Folder(dir)))) << "a preview writes nothing";
        ImportResult result;
        ASSERT_TRUE(ApplyImport(plan, Folder(dir), result)) << result.error.toStdString();
        const auto cards = Cards(Folder(dir));
        ASSERT_EQ(static_cast<int>(cards.size()), c.cards);
        for (const auto& [field, text] : c.first)
            EXPECT_EQ(Field(cards[0], field), text) << FieldName(field).toStdString();
    }
}

TEST(CsvImport, ReportsEveryProblemRowByRow)
{
    QTemporaryDir dir;
    ImportPlan plan;
    QString error;
    ASSERT_TRUE(PlanImport(Fixture("problemi.csv"), Folder(dir), false, plan, &error)) << error.toStdString();
    EXPECT_EQ(plan.rows, 9);
    EXPECT_EQ(plan.toAppend, 5);
    EXPECT_EQ(plan.dropped, 4);
    const struct
    {
        int row;
        std::optional<Campo> field;
        bool drops;
        const char* text;
    } expected[] = {
        {3, Campo::Descrizione, false, "testo di 311 caratteri, troppo lungo per il campo: tenuti i primi 250"},
        {4, Campo::Costo, true, "\"dodici\" non è un importo: riga non importata"},
        {5, Campo::CodFisc, false, "codice fiscale \"RSSMRA80A01H501X\" non valido: conservato come scritto"},
        {6, Campo::Iva, false, "partita IVA \"12345670018\" non valida: conservata come scritta"},
        {7, Campo::Codice, true, "codice articolo vuoto: riga non importata"},
        {8, Campo::Giacenza, true, "\"3,5\" non è un numero intero: riga non importata"},
        {9, Campo::Costo, false, "\"€ 1.234,50\" letto come 1234,50"},
        {10, Campo::Giacenza, true,
         "\"12345678901\" è troppo lungo per il campo (10 cifre al massimo): riga non importata"},
    };
    ASSERT_EQ(plan.problems.size(), std::size(expected)) << ImportReport(plan).toStdString();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(plan.problems[i].row, expected[i].row);
        EXPECT_EQ(plan.problems[i].field, expected[i].field);
        EXPECT_EQ(plan.problems[i].dropsRow, expected[i].drops);
        EXPECT_EQ(plan.problems[i].text().toStdString(), expected[i].text);
    }

    ImportResult result;
    ASSERT_TRUE(ApplyImport(plan, Folder(dir), result));
    EXPECT_EQ(result.appended, 5);
    const auto cards = Cards(Folder(dir));
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(Field(cards[1], Campo::Descrizione).size(), 250u);
    EXPECT_EQ(Field(cards[2], Campo::CodFisc), "RSSMRA80A01H501X");
    EXPECT_EQ(Field(cards[3], Campo::Iva), "12345670018");
    EXPECT_EQ(Field(cards[4], Campo::Codice), "P-8");
    EXPECT_EQ(Field(cards[4], Campo::Costo), "1234,50");
    EXPECT_EQ(Field(cards[4], Campo::Valore), "2469,00");
}

// A file with problems on every row: the preview lists the first ImportPlan::ListedProblems, in
// row order, and counts the others exactly, a repeated code found past the list among them.
// ESC and the other control characters are refused in every field, a line break where it can
// only be a mistake or an injection; each refused row is listed.
TEST(CsvImport, RefusesControlCharactersWhereTheyDoNotBelong)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("controllo.csv"));
    QByteArray bytes = CsvExportTitles();
    const auto row = [&](std::initializer_list<std::pair<Campo, QString>> fields) {
        AppendCsvExportRow(bytes, ArchiveBuilder::card(fields));
    };
    const QString lines = QStringLiteral("Vite M6\r\nacciaio inox");
    row({{Campo::Codice, QStringLiteral("OK-1")},
         {Campo::Descrizione, lines},
         {Campo::Note, QStringLiteral("a\tb\nc")}});
    row({{Campo::Codice, QStringLiteral("X\x1b[31mROSSO")}});
    row({{Campo::Codice, QStringLiteral("E-1")}, {Campo::Email, QStringLiteral("a@b.it\r\nBcc: x@y.it")}});
    row({{Campo::Codice, QStringLiteral("T-1")}, {Campo::Tel, QStringLiteral("02\n1234")}});
    row({{Campo::Codice, QStringLiteral("M-1")}, {Campo::Marca, QStringLiteral("Bosch\x07")}});
    WriteBytes(csv, bytes);

    ImportPlan plan;
    QString error;
    ASSERT_TRUE(PlanImport(csv, Folder(dir), false, plan, &error)) << error.toStdString();
    EXPECT_EQ(plan.toAppend, 1);
    EXPECT_EQ(plan.dropped, 4);
    const struct
    {
        int row;
        Campo field;
        const char* text;
    } expected[] = {
        {3, Campo::Codice, "carattere di controllo n. 27 non ammesso: riga non importata"},
        {4, Campo::Email, "un a capo non è ammesso in questo campo: riga non importata"},
        {5, Campo::Tel, "un a capo non è ammesso in questo campo: riga non importata"},
        {6, Campo::Marca, "carattere di controllo n. 7 non ammesso: riga non importata"},
    };
    std::vector<const ImportProblem*> dropping;
    for (const ImportProblem& problem : plan.problems) {
        if (problem.dropsRow)
            dropping.push_back(&problem);
    }
    ASSERT_EQ(dropping.size(), std::size(expected)) << ImportReport(plan).toStdString();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(dropping[i]->row, expected[i].row);
        EXPECT_EQ(dropping[i]->field, expected[i].field);
        EXPECT_EQ(dropping[i]->text().toStdString(), expected[i].text);
    }

    ImportResult result;
    ASSERT_TRUE(ApplyImport(plan, Folder(dir), result));
    const auto cards = Cards(Folder(dir));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].text(Campo::Descrizione), lines);
    EXPECT_EQ(cards[0].text(Campo::Note), QStringLiteral("a\tb\nc"));
}

TEST(CsvImport, ListsTheFirstProblemsAndCountsTheRest)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("ogni_riga.csv"));
    // Each row: a telephone one character too long and a fiscal code that is not one (two
    // warnings). Row 3 and the last row repeat the code of row 2; nine rows before the last
    // have a stock that is not a number (dropped).
    constexpr int kRows = 6000;
    QByteArray bytes = "Codice;Tel;CF;Giacenza\n";
    for (int i = 0; i < kRows; ++i) {
        const int code = i == 1 || i == kRows - 1 ? 0 : i;
        const char* stock = i >= kRows - 10 && i < kRows - 1 ? "x" : "1";
        bytes += "C" + QByteArray::number(code) + ";" + QByteArray(21, '1') + ";X;" + stock + "\n";
    }
    WriteBytes(csv, bytes);
    ImportPlan plan;
    QString error;
    ASSERT_TRUE(PlanImport(csv, Folder(dir), false, plan, &error)) << error.toStdString();

    const std::size_t all = 2 * kRows + 9 + 2; // warnings, dropped stocks, repeated codes
    ASSERT_EQ(plan.problems.size(), ImportPlan::ListedProblems);
    EXPECT_EQ(plan.unlistedProblems, all - ImportPlan::ListedProblems);
    EXPECT_EQ(plan.unlistedWarnings, plan.unlistedProblems - 9);
    EXPECT_EQ(plan.dropped, 9);
    EXPECT_EQ(plan.problems[4].row, 3);
    EXPECT_EQ(plan.problems[4].text().toStdString(), "stesso codice della riga 2");
    EXPECT_EQ(plan.problems.back().row, 5001);
    EXPECT_EQ(plan.problems.back().field, Campo::Tel);

    const std::string report = ImportReport(plan).toStdString();
    EXPECT_NE(report.find("\nProblemi: " + std::to_string(all) + "\n"), std::string::npos);
    EXPECT_TRUE(report.ends_with("  riga 5001, Tel.: testo di 21 caratteri, troppo lungo per il campo: tenuti i "
                                 "primi 20\n  … e altri 2011 problemi, non elencati: l'elenco mostra soltanto i "
                                 "primi 10000.\n"))
        << report.substr(report.size() - 300);
}

// A column the register needs to save a card and the file lacks is named on the title row, with
// the cards it leaves without the field: new cards, and updated cards that had it empty. Rows
// not imported do not count.
TEST(CsvImport, NamesTheMissingColumnsTheRegisterNeeds)
{
    QTemporaryDir dir;
    const QString folder = Folder(dir);
    ArchiveBuilder()
        .add({{Campo::Codice, QStringLiteral("A")},
              {Campo::Tipologia, QStringLiteral("Trapano")},
              {Campo::Descrizione, QStringLiteral("Trapano a percussione")},
              {Campo::Costo, QStringLiteral("1,00")}})
        .write(folder);
    const QString csv = dir.filePath(QStringLiteral("senza_colonne.csv"));
    WriteBytes(csv, "Codice;Giacenza\nA;1\nB;2\nC;3\nD;x\n");
    ImportPlan plan;
    QString error;
    ASSERT_TRUE(PlanImport(csv, folder, true, plan, &error)) << error.toStdString();
    const std::string report = ImportReport(plan).toStdString();
    EXPECT_NE(report.find("\nColonne mancanti:\n"
                          "  manca la colonna \"Tipologia\": 2 schede senza questo campo, che il registro chiede per "
                          "salvare la scheda\n"
                          "  manca la colonna \"Marca e modello\": 3 schede senza questo campo, che il registro "
                          "chiede per salvare la scheda\n"
                          "  manca la colonna \"Descrizione in codice QR\": 2 schede senza questo campo, che il "
                          "registro chiede per salvare la scheda\n"
                          "\nProblemi: 1\n"),
              std::string::npos)
        << report;

    // A column missing for the update only, whose cards all have the field, is no problem.
    const QString update = dir.filePath(QStringLiteral("aggiorna.csv"));
    WriteBytes(update, "Codice;Tipologia;Marca;Giacenza\nA;Trapano;Bosch;2\n");
    ASSERT_TRUE(PlanImport(update, folder, true, plan, &error)) << error.toStdString();
    EXPECT_TRUE(plan.missingColumns.empty());
    EXPECT_FALSE(ImportReport(plan).contains(QStringLiteral("Colonne mancanti")));
}

// Amounts and values go into the cards exactly as the register's own rules make them.
// The problems the fixture files do not show, as the report prints them: the preview keeps each
// problem's values and makes its text when it is shown, so every kind is read back here.
TEST(CsvImport, SaysEveryOtherProblemInWords)
{
    QTemporaryDir dir;
    const QString folder = Folder(dir);
    ArchiveBuilder()
        .add({{Campo::Codice, QStringLiteral("A")}})
        .add({{Campo::Codice, QStringLiteral("B")}})
        .add({{Campo::Codice, QStringLiteral("B")}})
        .write(folder);
    std::string accents;
    for (int i = 0; i < 200; ++i)
        accents += "\xC3\xBC"; // ü
    const QString csv = dir.filePath(QStringLiteral("altri.csv"));
    WriteBytes(csv, QByteArray::fromStdString("Codice;Tipologia;Giacenza;Costo;Valore;Avviso;Codice fiscale\n"
                                              "A;T;3,0;1234567890123,001;;1e1\n"
                                              "B;;1;1,00;;\n"
                                              "C;T;2;1,00;9,99;; rssmra80a01h501u ;x;y\n"
                                              "D;T;1;abc" +
                                              accents +
                                              ";;\n"
                                              "E;T;1;123456789012345678;;\n"
                                              "F;T;1;1,00;;;x\xC3\xA0"
                                              "bcdefghijklmnopqr\n"
                                              "C;T;1;1,00;;\n"
                                              "C;T;1;1,00;;\n"
                                              "A;T;1;1,00;;;;x\n"));
    ImportPlan plan;
    QString error;
    ASSERT_TRUE(PlanImport(csv, folder, false, plan, &error)) << error.toStdString();
    std::string lines;
    for (const ImportProblem& problem : plan.problems)
        lines += ImportProblemLine(problem).toStdString();
    EXPECT_EQ(lines,
              "  riga 2, Giacenza: \"3,0\" scritto come 3\n"
              "  riga 2, Costo unitario: \"1234567890123,00\" scritto come 1234567890123,0 (il campo contiene "
              "15 caratteri)\n"
              "  riga 2, Avviso sottoscorta: \"1e1\" scritto come 10\n"
              "  riga 2, Valore: \"3703703670369,00\" scritto come 3703703670369,0 (il campo contiene 15 "
              "caratteri)\n"
              "  riga 2, Codice articolo: il codice è già in archivio (scheda 1): si aggiunge un'altra scheda\n"
              "  riga 3, Tipologia: campo vuoto: il registro lo chiede per salvare la scheda\n"
              "  riga 3, Codice articolo: il codice è già su più schede dell'archivio: si aggiunge un'altra "
              "scheda\n"
              "  riga 4, Valore: \"9,99\" sostituito da 2,00, costo per giacenza\n"
              "  riga 4: 2 celle oltre le colonne dei titoli: ignorate\n"
              "  riga 5, Costo unitario: \"abc" +
                  accents.substr(0, 72) +
                  "\xE2\x80\xA6\" non è un importo: riga non importata\n"
                  "  riga 6, Costo unitario: \"123456789012345678\" è troppo grande per il campo: riga non "
                  "importata\n"
                  "  riga 7, Codice fiscale: testo di 19 caratteri, troppo lungo per il campo: tenuti i primi 15\n"
                  "  riga 7, Codice fiscale: codice fiscale \"X\xC3\xA0"
                  "BCDEFGHIJKLMN\" non valido: conservato come scritto\n"
                  "  riga 8, Codice articolo: stesso codice della riga 4\n"
                  "  riga 9, Codice articolo: stesso codice della riga 4\n"
                  "  riga 10: 1 cella oltre le colonne dei titoli: ignorata\n"
                  "  riga 10, Codice articolo: stesso codice della riga 2\n"
                  "  riga 10, Codice articolo: il codice è già in archivio (scheda 1): si aggiunge un'altra "
                  "scheda\n");

    // The fiscal code is stored in capitals, trimmed and cut like any text.
    ImportResult result;
    ASSERT_TRUE(ApplyImport(plan, folder, result)) << result.error.toStdString();
    const auto cards = Cards(folder);
    ASSERT_EQ(cards.size(), 10u);
    EXPECT_EQ(Field(cards[5], Campo::CodFisc), "RSSMRA80A01H501U");
    EXPECT_EQ(Field(cards[6], Campo::CodFisc), "X\xC3\xA0"
                                               "BCDEFGHIJKLMN");
}

TEST(CsvImport, AmountsAndValuesFollowTheRegistersRules)
{
    std::vector<std::pair<std::string, std::string>> cases = {
        {"2,50", "4"},
        {"0,33", "3"},
        {"19,99", "7"},
        {"1,50", "-3"},
        {"2,50", "-5"},
        {"0,00", "-7"},
        {"0,10", "0"},
        {"007", "1"},
        {"12,344", "3"},
        {"1,005", "1"},
        {"0,125", "8"},
        {"5,", "2"},
        {",5", "2"},
        {"9999999999,99", "99"},
        {"1234567,45", "-7"},
        {"99999,99", "9999999"},
        {"0,01", "-999999999"},
        {"1E3", "2"},
        {"3,3", "3"},
    };
    std::uint64_t seed = 12345;
    const auto next = [&](std::uint64_t range) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % range;
    };
    // Every amount and value fits its field: at most 15 characters.
    for (int i = 0; i < 3000; ++i) {
        const bool large = next(4) == 0;
        const std::uint64_t euros = large ? next(1000000000) : next(100000);
        const std::uint64_t cents = next(100);
        const long long stock = large ? static_cast<long long>(next(1000))
                                      : static_cast<long long>(next(10000000)) - (next(4) == 0 ? 10000000 : 0) / 200;
        cases.push_back(
            {std::to_string(euros) + (cents < 10 ? ",0" : ",") + std::to_string(cents), std::to_string(stock)});
    }
    QTemporaryDir dir;
    QByteArray csv = "Codice;Costo;Giacenza\n";
    for (std::size_t i = 0; i < cases.size(); ++i)
        csv += "C" + QByteArray::number(qulonglong(i)) + ";" + QByteArray::fromStdString(cases[i].first) + ";" +
               QByteArray::fromStdString(cases[i].second) + "\n";
    const QString path = dir.filePath(QStringLiteral("importi.csv"));
    WriteBytes(path, csv);
    ImportPlan plan;
    ASSERT_TRUE(PlanImport(path, Folder(dir), false, plan, nullptr));
    EXPECT_EQ(plan.dropped, 0) << ImportReport(plan).left(2000).toStdString();
    Import(path, Folder(dir));
    const auto cards = Cards(Folder(dir));
    ASSERT_EQ(cards.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first + " x " + cases[i].second);
        const QString cost = NormalizzaImporto(QString::fromStdString(cases[i].first));
        const QString value = ComputeValue(cost, QString::fromStdString(cases[i].second), QString()).value;
        EXPECT_EQ(Field(cards[i], Campo::Costo), cost.toUtf8().left(15).toStdString());
        EXPECT_EQ(Field(cards[i], Campo::Valore), value.toUtf8().left(15).toStdString());
    }
}

TEST(CsvImport, ListsUnknownAndRepeatedColumns)
{
    QTemporaryDir dir;
    ImportPlan plan;
    QString error;
    ASSERT_TRUE(PlanImport(Fixture("colonne_sconosciute.csv"), Folder(dir), false, plan, &error));
    ASSERT_EQ(plan.columns.size(), 4u);
    EXPECT_EQ(plan.columns[0].field, Campo::Codice);
    EXPECT_EQ(plan.columns[1].field, std::nullopt);
    EXPECT_EQ(plan.columns[2].field, Campo::Descrizione);
    EXPECT_TRUE(plan.columns[3].duplicate);
    const QString report = ImportReport(plan);
    EXPECT_TRUE(report.contains(QStringLiteral("2. \"Prezzo di vendita\" -> sconosciuta, ignorata")))
        << report.toStdString();
    EXPECT_TRUE(
        report.contains(QStringLiteral("4. \"Codice\" -> Codice articolo (già in un'altra colonna), ignorata")));
    Import(Fixture("colonne_sconosciute.csv"), Folder(dir));
    EXPECT_EQ(Field(Cards(Folder(dir)).at(0), Campo::Codice), "E-1");
}

TEST(CsvImport, RefusesFilesItCannotImportAndWritesNothing)
{
    const struct
    {
        const char* fixture;
        const char* error;
    } cases[] = {
        {"vuoto.csv", "Il file è vuoto."},
        {"binario.csv", "Il file non è un testo CSV: contiene dati binari."},
        {"cartella_excel.xlsx",
         "Il file è una cartella di lavoro di Excel: aprirla e salvarla come «CSV (delimitato dal separatore di "
         "elenco)», poi importare il file CSV."},
        {"cartella_excel97.xls",
         "Il file è una cartella di lavoro di Excel: aprirla e salvarla come «CSV (delimitato dal separatore di "
         "elenco)», poi importare il file CSV."},
        {"cartella_calc.ods",
         "Il file è un foglio elettronico di LibreOffice Calc: aprirlo e salvarlo come «Testo CSV», poi importare "
         "il file CSV."},
        {"solo_titoli.csv", "Il file contiene solo la riga dei titoli: nessuna scheda da importare."},
        {"nessuna_colonna.csv",
         "Nessuna colonna del file corrisponde a un campo della scheda: la prima riga deve contenere i titoli delle "
         "colonne (\"Codice articolo\", \"Tipologia\", \"Partita IVA\"…)."},
        {"senza_codice.csv", "Manca la colonna del codice articolo (\"Codice articolo\" o \"Codice\")."},
        {"virgolette_aperte.csv", "Il file è danneggiato: le virgolette aperte alla riga 2 non vengono mai chiuse."},
        {"non_esiste.csv", "Impossibile aprire il file: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        QTemporaryDir dir;
        ImportPlan plan;
        QString error;
        EXPECT_FALSE(PlanImport(Fixture(c.fixture), Folder(dir), false, plan, &error));
        EXPECT_EQ(error.toStdString(), c.error);
        EXPECT_FALSE(QFile::exists(PercorsoArchivio(Folder(dir))));
    }
}

TEST(CsvImport, RefusesLargeGarbageQuickly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spazzatura.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 200 MB of printable lines that name no column.
        QByteArray line(99, 'k');
        line.append('\n');
        QByteArray block;
        for (int i = 0; i < 10000; ++i)
            block.append(line);
        for (int i = 0; i < 200; ++i)
            file.write(block);
    }
    ImportPlan plan;
    QString error;
    EXPECT_FALSE(PlanImport(path, Folder(dir), false, plan, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nessuna colonna del file corrisponde"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(PercorsoArchivio(Folder(dir))));
}

TEST(CsvImport, UpdatesCardsWithTheSameCodeAndSkipsAmbiguousOnes)
{
    QTemporaryDir dir;
    const QString folder = Folder(dir);
    ArchiveBuilder()
        .add({{Campo::Codice, QStringLiteral("A")},
              {Campo::Tipologia, QStringLiteral("Vecchia")},
              {Campo::Note, QStringLiteral("resta")},
              {Campo::Costo, QStringLiteral("2,00")},
              {Campo::Giacenza, QStringLiteral("1")}})
        .add({{Campo::Codice, QStringLiteral("B")}})
        .add({{Campo::Codice, QStringLiteral("B")}})
        .write(folder);
    const QString csv = dir.filePath(QStringLiteral("agg.csv"));
    WriteBytes(csv, "Codice;Tipologia;Giacenza\nA;Nuova;5\nB;Doppia;1\nC;Altra;2\nC;Ancora;3\n");

    ImportPlan plan;
    QString error;
    ASSERT_TRUE(PlanImport(csv, folder, true, plan, &error));
    EXPECT_EQ(plan.toUpdate, 2); // A, and the second C updates the card the first C adds
    EXPECT_EQ(plan.toAppend, 1);
    EXPECT_EQ(plan.dropped, 1);
    ASSERT_FALSE(plan.problems.empty());
    EXPECT_EQ(plan.problems[0].text().toStdString(), "il codice \"B\" è su più schede: riga saltata");

    ImportResult result;
    ASSERT_TRUE(ApplyImport(plan, folder, result));
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(result.appended, 1);
    const auto cards = Cards(folder);
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(Field(cards[0], Campo::Tipologia), "Nuova");
    EXPECT_EQ(Field(cards[0], Campo::Note), "resta");
    EXPECT_EQ(Field(cards[0], Campo::Giacenza), "5");
    EXPECT_EQ(Field(cards[0], Campo::Valore), "10,00"); // the card's cost times the new stock
    EXPECT_EQ(Field(cards[1], Campo::Tipologia), "");
    EXPECT_EQ(Field(cards[3], Campo::Codice), "C");
    EXPECT_EQ(Field(cards[3], Campo::Tipologia), "Ancora");

    // Without the update choice every row adds a card, and the preview says the code exists.
    QTemporaryDir again;
    ArchiveBuilder().add({{Campo::Codice, QStringLiteral("A")}}).write(Folder(again));
    ASSERT_TRUE(PlanImport(csv, Folder(again), false, plan, &error));
    EXPECT_EQ(plan.toAppend, 4);
    EXPECT_EQ(plan.problems.at(0).text().toStdString(),
              "il codice è già in archivio (scheda 1): si aggiunge un'altra scheda");
    EXPECT_EQ(plan.problems.at(1).row, 5);
    EXPECT_EQ(plan.problems.at(1).text().toStdString(), "stesso codice della riga 4");
}

// Every change of stock the import makes is a movement: a new card's stock, and the difference
// an update makes; an update that keeps the stock, and a new card without one, record nothing.
TEST(CsvImport, RecordsEveryChangeOfStockItMakes)
{
    QTemporaryDir dir;
    const QString folder = Folder(dir);
    ArchiveBuilder()
        .add({{Campo::Codice, QStringLiteral("A")}, {Campo::Giacenza, QStringLiteral("4")}})
        .add({{Campo::Codice, QStringLiteral("E")}, {Campo::Giacenza, QStringLiteral("3")}})
        .write(folder);
    const QString csv = dir.filePath(QStringLiteral("giacenze.csv"));
    WriteBytes(csv, "Codice;Giacenza;Costo\nA;9;1,00\nB;5;2,50\nC;0;1,00\nD;-2;1,00\nE;3;1,00\n");
    const ImportResult result = Import(csv, folder, true);
    EXPECT_TRUE(result.ledgerError.isEmpty()) << result.ledgerError.toStdString();
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(result.appended, 3);

    const struct
    {
        int position;
        const char* code;
        std::int64_t quantity, before, after;
        const char* reason;
    } expected[] = {
        {1, "A", 5, 4, 9, "Rettifica inventariale"},
        {3, "B", 5, 0, 5, "Giacenza iniziale"},
        {5, "D", -2, 0, -2, "Giacenza iniziale"},
    };
    const std::vector<Movement> movements = Ledger::openForReading(folder).movements({});
    ASSERT_EQ(movements.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].code);
        EXPECT_EQ(movements[i].position, expected[i].position);
        EXPECT_EQ(movements[i].code, QString::fromLatin1(expected[i].code));
        EXPECT_EQ(movements[i].quantity, expected[i].quantity);
        EXPECT_EQ(movements[i].stockBefore, expected[i].before);
        EXPECT_EQ(movements[i].stockAfter, expected[i].after);
        EXPECT_EQ(movements[i].reason, QString::fromLatin1(expected[i].reason));
        EXPECT_EQ(movements[i].note, QStringLiteral("Importazione da file CSV"));
    }
}

// A ledger that cannot be used (damaged, another program's) takes no movement: the import
// writes nothing and says why, as the register refuses a change of stock then.
TEST(CsvImport, WritesNothingWhenTheLedgerCannotBeUsed)
{
    QTemporaryDir dir;
    const QString folder = Folder(dir);
    ArchiveBuilder().addSamples(2).write(folder);
    const QByteArray before = Bytes(PercorsoArchivio(folder));
    WriteBytes(Ledger::path(folder), QByteArray(4096, 'x'));
    const QString csv = dir.filePath(QStringLiteral("nuove.csv"));
    WriteBytes(csv, "Codice;Giacenza\nN-1;4\n");
    ImportPlan plan;
    QString error;
    ASSERT_TRUE(PlanImport(csv, folder, false, plan, &error)) << error.toStdString();
    ImportResult result;
    EXPECT_FALSE(ApplyImport(plan, folder, result));
    EXPECT_TRUE(result.undone);
    EXPECT_TRUE(ImportSummary(result).startsWith(
        QStringLiteral("Importazione non riuscita: Attenzione: il registro dei movimenti di magazzino")))
        << ImportSummary(result).toStdString();
    EXPECT_EQ(Bytes(PercorsoArchivio(folder)), before);
    EXPECT_EQ(Bytes(Ledger::path(folder)), QByteArray(4096, 'x'));
}

// A card whose stored stock is not a whole number cannot be given a movement: the row that
// would update it is skipped and said so in the preview; the others are imported.
TEST(CsvImport, SkipsAnUpdateOfACardWhoseStockIsNotWhole)
{
    QTemporaryDir dir;
    const QString folder = Folder(dir);
    ArchiveBuilder()
        .add({{Campo::Codice, QStringLiteral("A")},
              {Campo::Giacenza, QStringLiteral("2,5")},
              {Campo::Costo, QStringLiteral("1,00")}})
        .write(folder);
    const QString csv = dir.filePath(QStringLiteral("note.csv"));
    WriteBytes(csv, "Codice;Note\nA;nuova nota\nB;altra\n");
    ImportPlan plan;
    QString error;
    ASSERT_TRUE(PlanImport(csv, folder, true, plan, &error)) << error.toStdString();
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_EQ(plan.problems[0].text().toStdString(), "la giacenza della scheda 1 non è un numero intero: riga saltata");
    EXPECT_TRUE(plan.problems[0].dropsRow);
    ImportResult result;
    ASSERT_TRUE(ApplyImport(plan, folder, result)) << result.error.toStdString();
    EXPECT_EQ(result.appended, 1);
    EXPECT_EQ(result.updated, 0);
    const auto cards = Cards(folder);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(Field(cards[0], Campo::Note), "");
}

TEST(CsvImport, RefusesAFileChangedSincePreview)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("x.csv"));
    WriteBytes(csv, "Codice\nA\n");
    ImportPlan plan;
    QString error;
    ASSERT_TRUE(PlanImport(csv, Folder(dir), false, plan, &error));
    WriteBytes(csv, "Codice\nB\n");
    ImportResult result;
    EXPECT_FALSE(ApplyImport(plan, Folder(dir), result));
    EXPECT_EQ(result.error.toStdString(), "Il file è cambiato dopo l'anteprima: ripetere l'importazione.");
    EXPECT_TRUE(Cards(Folder(dir)).empty());
}

// A card with everything an export has to carry back unchanged.
TSchedaArticolo AwkwardCard()
{
    TSchedaArticolo card = ArchiveBuilder::sampleCard(7);
    card.setText(Campo::Iva, QStringLiteral("07654321210"));
    card.setText(Campo::Codice, QStringLiteral("00123"));
    card.setText(Campo::Note, QStringLiteral("Ordine   urgente; \"subito\"\nseconda riga & <b>"));
    card.setText(Campo::Fornitore, QStringLiteral("Società Rossi – € 5"));
    card.setText(Campo::Giacenza, QStringLiteral("-3"));
    card.setText(Campo::Costo, QStringLiteral("1,50"));
    card.setText(Campo::Valore, QStringLiteral("-4,50"));
    card.setText(Campo::Avviso, QStringLiteral("12"));
    // A text cut at its field's capacity right after a blank keeps the blank.
    card.setText(Campo::Tipologia, QString(49, u'x') + QLatin1Char(' '));
    return card;
}

// A card whose texts a spreadsheet would run as formulas, or that start with the apostrophe
// that keeps one from running.
TSchedaArticolo FormulaCard()
{
    return ArchiveBuilder::card({
        {Campo::Codice, QStringLiteral("=1+1")},
        {Campo::Tipologia, QStringLiteral("-forte")},
        {Campo::Marca, QStringLiteral("@SUM(A1)")},
        {Campo::Collocazione, QStringLiteral("'=già protetto")},
        {Campo::Tel, QStringLiteral("+39 02 1234567")},
        {Campo::Cel, QStringLiteral("-")},
        {Campo::UM, QStringLiteral("''")},
        {Campo::Descrizione, QStringLiteral("=HYPERLINK(\"http://esempio.it\";\"clic\")")},
        {Campo::Rigo01, QStringLiteral("'")},
        {Campo::Rigo02, QStringLiteral("'abc")},
        // Cut at its field's capacity right after a blank: the blank stays after the apostrophe.
        {Campo::Rigo03, QStringLiteral("=") + QString(48, u'x') + QLatin1Char(' ')},
        {Campo::Giacenza, QStringLiteral("-2")},
        {Campo::Costo, QStringLiteral("1,50")},
        {Campo::Valore, QStringLiteral("-3,00")},
        {Campo::Avviso, QStringLiteral("0")},
    });
}

TEST(CsvExport, RoundTripGivesTheSameCards)
{
    QTemporaryDir source;
    ArchiveBuilder builder;
    builder.addSamples(20)
        .add(AwkwardCard())
        .add(FormulaCard())
        .add(ArchiveBuilder::card({{Campo::Codice, QStringLiteral("Z")}}));
    builder.write(Folder(source));
    const QString csv = source.filePath(QStringLiteral("esportazione.csv"));
    int written = 0;
    QString error;
    ASSERT_TRUE(WriteCsvExport(csv, Folder(source), nullptr, &written, &error)) << error.toStdString();
    EXPECT_EQ(written, 23);
    const QByteArray bytes = Bytes(csv);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "Codice articolo;Tipologia;Marca e modello;"));
    EXPECT_TRUE(bytes.contains(";\"Ordine   urgente; \"\"subito\"\"\nseconda riga & <b>\";"));
    // Texts a spreadsheet would run go after an apostrophe; a number stays a number.
    EXPECT_TRUE(bytes.contains("\r\n\"'=1+1\";\"'-forte\";\"'@SUM(A1)\";\"''=già protetto\";")) << bytes.constData();
    EXPECT_TRUE(bytes.contains(";\"'=HYPERLINK(\"\"http://esempio.it\"\";\"\"clic\"\")\";"));
    EXPECT_TRUE(bytes.contains(";-2;\"'''\";1,50;-3,00;")) << bytes.constData();
    EXPECT_TRUE(bytes.contains(";';'abc;"));

    // An empty card of the archive (code "Z" only) comes back with the defaults of a new card.
    QTemporaryDir target;
    Import(csv, Folder(target));
    const auto before = Cards(Folder(source));
    const auto after = Cards(Folder(target));
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i + 1 < before.size(); ++i) {
        for (int f = 0; f < NumeroCampi; ++f)
            EXPECT_EQ(Field(after[i], Campo(f)), Field(before[i], Campo(f)))
                << "card " << i + 1 << ", " << CampiScheda()[static_cast<std::size_t>(f)].nome;
    }
    EXPECT_EQ(Field(after.back(), Campo::Giacenza), "0");
}

// Our export opened in LibreOffice Calc (every column as text, as a user picks in its text
// import dialog) and saved again as CSV imports back to the same cards.
TEST(CsvExport, LibreOfficeRoundTripGivesTheSameCards)
{
    QTemporaryDir source;
    ArchiveBuilder().addSamples(5).add(AwkwardCard()).add(FormulaCard()).write(Folder(source));
    const QString csv = source.filePath(QStringLiteral("esportazione.csv"));
    ASSERT_TRUE(WriteCsvExport(csv, Folder(source), nullptr, nullptr, nullptr));

    QStringList textColumns;
    for (int c = 1; c <= 24; ++c)
        textColumns << QStringLiteral("%1/2").arg(c);
    // Separator 59 (;), quote 34, UTF-8 (76), from line 1, every column as text.
    const QString filter = QStringLiteral("CSV:59,34,76,1,") + textColumns.join(u'/');
    QString error;
    const QByteArray saved = ConvertToCsvWithLibreOffice(csv, source.filePath(QStringLiteral("calc")), &error, filter);
    ASSERT_FALSE(saved.isEmpty()) << error.toStdString();
    const QString resaved = source.filePath(QStringLiteral("da_calc.csv"));
    WriteBytes(resaved, saved);

    QTemporaryDir target;
    Import(resaved, Folder(target));
    const auto before = Cards(Folder(source));
    const auto after = Cards(Folder(target));
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        for (int f = 0; f < NumeroCampi; ++f)
            EXPECT_EQ(Field(after[i], Campo(f)), Field(before[i], Campo(f)))
                << "card " << i + 1 << ", " << CampiScheda()[static_cast<std::size_t>(f)].nome;
    }
}

// Our export opened in LibreOffice Calc as a user opens it (standard columns, formulas
// evaluated): the texts that look like formulas stay texts.
TEST(CsvExport, LibreOfficeRunsNoFormulaOfTheExport)
{
    QTemporaryDir source;
    ArchiveBuilder().add(FormulaCard()).write(Folder(source));
    const QString csv = source.filePath(QStringLiteral("esportazione.csv"));
    ASSERT_TRUE(WriteCsvExport(csv, Folder(source), nullptr, nullptr, nullptr));
    QString error;
    const QByteArray saved = ConvertToCsvWithLibreOffice(csv, source.filePath(QStringLiteral("calc")), &error,
                                                         QStringLiteral("CSV:59,34,76,1,,1040,false,false"));
    ASSERT_FALSE(saved.isEmpty()) << error.toStdString();
    const auto lines = ParseCsv(saved);
    ASSERT_GE(lines.size(), 2);
    const QList<CsvCell>& row = lines[1];
    ASSERT_GE(row.size(), 16);
    // The columns of the code, the type, the brand and the description: evaluated, they would
    // read "2", an error, an error and "clic".
    const struct
    {
        int column;
        const char* kept;
    } cells[] = {{0, "1+1"}, {1, "forte"}, {2, "SUM(A1)"}, {15, "HYPERLINK"}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.kept);
        EXPECT_TRUE(row[cell.column].quoted); // a text cell
        EXPECT_TRUE(row[cell.column].text.contains(QString::fromUtf8(cell.kept)))
            << row[cell.column].text.toStdString();
    }
}

TEST(CsvExport, WritesOnlyTheRowsLeftInTheTable)
{
    QTemporaryDir dir;
    ArchiveBuilder().addSamples(5).write(Folder(dir));
    const QString csv = dir.filePath(QStringLiteral("parte.csv"));
    const std::vector<int> positions{2, 5};
    int written = 0;
    ASSERT_TRUE(WriteCsvExport(csv, Folder(dir), &positions, &written, nullptr));
    EXPECT_EQ(written, 2);
    const QList<QByteArray> lines = Bytes(csv).split('\n');
    ASSERT_EQ(lines.size(), 4); // titles, two rows, nothing after the last line end
    EXPECT_TRUE(lines[1].startsWith("ART-00002;"));
    EXPECT_TRUE(lines[2].startsWith("ART-00005;"));
}

// The stocks of the sample cards 1..count, as the ledger-agreement check wants them.
std::vector<std::int64_t> SampleStocks(int count)
{
    std::vector<std::int64_t> stocks;
    for (int n = 1; n <= count; ++n)
        stocks.push_back(*WholeStock(ArchiveBuilder::sampleCard(n).text(Campo::Giacenza)));
    return stocks;
}

// A file of `count` new cards with a stock each, after (or, with updatesLast, before) rows that
// update cards 1-3 of the sample archive, and before a row that changes one of the new cards again.
QByteArray ManyRows(int count, bool updatesLast = false)
{
    const QByteArray updates = "ART-00001;50;1,00\r\nART-00002;99;1,00\r\nART-00003;0;1,00\r\n";
    QByteArray csv = "Codice articolo;Giacenza;Costo unitario\r\n";
    if (!updatesLast)
        csv += updates;
    for (int i = 0; i < count; ++i)
        csv += "N-" + QByteArray::number(i) + ";" + QByteArray::number(i % 9 + 1) + ";2,50\r\n";
    if (updatesLast)
        csv += updates;
    return csv + "N-5;40;2,50\r\n";
}

// The sample archive of three cards and a file of `rows` new cards that also updates them,
// previewed with the update choice; without it every row of the file is a new card.
struct ManyRowsImport
{
    explicit ManyRowsImport(int rows, const QByteArray& tail = {}, bool updates = true, bool updatesLast = false)
        : update(updates)
    {
        ArchiveBuilder().addSamples(3).tail(tail).write(folder);
        before = Bytes(PercorsoArchivio(folder));
        WriteBytes(csv, ManyRows(rows, updatesLast));
    }
    bool preview(const ImportProgress& progress = {})
    {
        return PlanImport(csv, folder, update, plan, &error, progress);
    }
    // Opens the ledger as the next start does and lists what disagrees with the archive.
    QStringList disagreements() const { return LedgerDisagreements(folder, SampleStocks(3)); }

    bool update;
    QTemporaryDir dir;
    QString folder = Folder(dir);
    QString csv = dir.filePath(QStringLiteral("molte.csv"));
    QByteArray before;
    ImportPlan plan;
    QString error;
};

// The ways an import writes: new and updated cards, or new cards only (their movements stored
// while the cards are written).
constexpr bool kWithUpdates[] = {true, false};

std::string Kind(bool updates)
{
    return updates ? "new and updated cards" : "new cards only";
}

// Runs an import in a child process, whose files may not grow beyond fileSizeLimit bytes when
// given; returns the child's exit status: 0 imported, 1 failed and undone, 2 failed and not undone.
int ImportInChild(const ImportPlan& plan, const QString& folder, std::optional<long long> fileSizeLimit)
{
    FaultChild import(
        [&] {
            ImportResult result;
            const bool ok = ApplyImport(plan, folder, result);
            return ok ? 0 : (result.undone ? 1 : 2);
        },
        ChildFault::withFileSizeLimit(fileSizeLimit));
    return import.wait().exitCode;
}

// A full disk part-way (a file-size limit on a child) leaves the archive as it was and the
// ledger without a movement of the import; with room, the same import goes through.
TEST(CsvImport, DiskFullPartWayLeavesTheArchiveAsItWas)
{
    for (const bool updates : kWithUpdates) {
        SCOPED_TRACE(Kind(updates));
        ManyRowsImport t(10000, QByteArray(100, '\x7F'), updates); // a partial record the appends write over
        ASSERT_TRUE(t.preview()) << t.error.toStdString();
        ASSERT_EQ(t.plan.toUpdate, updates ? 4 : 0);
        ASSERT_FALSE(t.plan.problems.empty()); // the last row repeats a code of the file
        EXPECT_EQ(t.plan.problems.back().row, 10005);
        if (updates) {
            EXPECT_EQ(t.plan.problems.back().text().toStdString(), "stesso codice della riga 10");
        }

        // Room for a few thousand cards: the updates and the first chunks go through, then EFBIG.
        const long long limit = t.before.size() + 7000LL * TSchedaArticolo::Size;
        EXPECT_EQ(ImportInChild(t.plan, t.folder, limit), 1);
        EXPECT_EQ(Bytes(PercorsoArchivio(t.folder)), t.before);
        EXPECT_EQ(t.disagreements(), QStringList());
        EXPECT_TRUE(Ledger::openForReading(t.folder).movements({}).empty());

        // With room enough the same import goes through, every stock with its movement.
        EXPECT_EQ(ImportInChild(t.plan, t.folder, std::nullopt), 0);
        const auto cards = Cards(t.folder);
        EXPECT_EQ(cards.size(), 3u + 10000u + (updates ? 0u : 4u));
        if (updates) {
            EXPECT_EQ(Field(cards[1], Campo::Giacenza), "99");
            EXPECT_EQ(Field(cards[3 + 5], Campo::Giacenza), "40");
        }
        EXPECT_EQ(t.disagreements(), QStringList());
    }
}

// An archive that ended in a partial card (a save cut short): the import says that its first
// new card took the place of those bytes.
TEST(CsvImport, APartialCardTheImportWritesOverIsSaid)
{
    ManyRowsImport t(2, QByteArray(100, '\x7F'), false);
    ASSERT_TRUE(t.preview()) << t.error.toStdString();
    ImportResult result;
    ASSERT_TRUE(ApplyImport(t.plan, t.folder, result)) << result.error.toStdString();
    EXPECT_EQ(result.partialCardBytes, 100);
    EXPECT_TRUE(ImportSummary(result).contains(
        QStringLiteral("l'archivio terminava con una scheda incompleta (100 byte, resto di un salvataggio "
                       "interrotto), sostituita dalla prima scheda aggiunta.")))
        << ImportSummary(result).toStdString();
}

// The user's cancel while the cards are written undoes the import: the archive as it was, no
// movement; a cancelled preview says so and writes nothing.
TEST(CsvImport, CancelUndoesTheImport)
{
    for (const bool updates : kWithUpdates) {
        SCOPED_TRACE(Kind(updates));
        ManyRowsImport t(10000, {}, updates);
        int calls = 0;
        const auto cancelLater = [&](qint64 done, qint64 total) {
            EXPECT_LE(done, total);
            return ++calls < 12;
        };
        EXPECT_FALSE(t.preview(cancelLater));
        EXPECT_TRUE(t.plan.cancelled);
        EXPECT_EQ(t.error.toStdString(), "Anteprima annullata.");

        ASSERT_TRUE(t.preview());
        calls = 0;
        ImportResult result;
        EXPECT_FALSE(ApplyImport(t.plan, t.folder, result, cancelLater));
        EXPECT_EQ(calls, 12); // after the first chunks were written
        EXPECT_TRUE(result.cancelled);
        EXPECT_TRUE(result.undone);
        EXPECT_EQ(ImportSummary(result).toStdString(),
                  "Importazione annullata: l'archivio è rimasto com'era prima dell'importazione.");
        EXPECT_EQ(Bytes(PercorsoArchivio(t.folder)), t.before);
        EXPECT_TRUE(Ledger::openForReading(t.folder).movements({}).empty());
        EXPECT_EQ(t.disagreements(), QStringList());
    }
}

// The files a kill leaves in the folder (the archive, the ledger and its journal), kept so that
// the same moment can be met twice.
class FolderState
{
public:
    explicit FolderState(const QString& folder)
        : m_paths{PercorsoArchivio(folder), Ledger::path(folder), Ledger::path(folder) + QStringLiteral("-journal")}
    {
        for (const QString& path : m_paths)
            m_bytes.push_back(QFile::exists(path) ? std::optional<QByteArray>(Bytes(path)) : std::nullopt);
    }
    void restore() const
    {
        for (std::size_t i = 0; i < m_paths.size(); ++i) {
            QFile::remove(m_paths[i]);
            if (m_bytes[i])
                WriteBytes(m_paths[i], *m_bytes[i]);
        }
    }

private:
    std::vector<QString> m_paths;
    std::vector<std::optional<QByteArray>> m_bytes;
};

// A copy of the program killed at random moments of a large import, or once it has read the
// last row (its last chunk, the sync of the cards, the commit of the movements), then the copy
// that starts next killed while it settles what the import left: at the start after that, card
// and ledger agree, and the archive and the ledger hold all of the import or nothing of it. The import's shapes:
// updates of stored cards before the new ones (every chunk's movements pending), new cards only (their movements stored
// alongside on the second thread), and new cards before the updates (that thread stopped part-way, its rows dropped,
// the new cards' movements derived at the end).
TEST(CsvImport, KilledPartWayCardsAndLedgerAgreeAtTheNextStart)
{
    const struct
    {
        const char* name;
        bool update;
        bool updatesLast;
    } shapes[] = {
        {"new and updated cards", true, false},
        {"new cards only", false, false},
        {"new cards, then updates", true, true},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ManyRowsImport t(12000, {}, shape.update, shape.updatesLast);
        ASSERT_TRUE(t.preview()) << t.error.toStdString();
        const ImportPlan& plan = t.plan;
        const QString& folder = t.folder;
        const QByteArray& before = t.before;

        // With a delay, the copy kills itself that long after the last row was read: while it
        // writes the last chunk, syncs the cards and commits the movements.
        const auto start = [&](std::optional<std::chrono::microseconds> afterLastRow = std::nullopt) {
            return FaultChild([&] {
                const auto progress = [&](qint64 done, qint64 total) {
                    if (afterLastRow && done == total) {
                        std::thread([delay = *afterLastRow] {
                            std::this_thread::sleep_for(delay);
                            kill(getpid(), SIGKILL);
                        }).detach();
                    }
                    return true;
                };
                ImportResult result;
                return ApplyImport(plan, folder, result, progress) ? 0 : 1;
            });
        };
        // The next copy's start: the ledger opened, what was left settled.
        const auto settle = [&] {
            return FaultChild([&] {
                Ledger::openForWriting(folder);
                return 0;
            });
        };
        const auto restore = [&] {
            WriteBytes(PercorsoArchivio(folder), before);
            QFile::remove(Ledger::path(folder));
            QFile::remove(Ledger::path(folder) + QStringLiteral("-journal")); // a killed import's
        };
        const auto microsecondsSince = [](std::chrono::steady_clock::time_point began) {
            return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
        };
        // How long a whole import takes here (the shorter of two, the first may find cold caches):
        // the kills fall in its first three quarters.
        std::chrono::microseconds whole = std::chrono::hours(1);
        QByteArray complete; // the archive after the whole import
        QString completeMovements;
        for (int run = 0; run < 2; ++run) {
            restore();
            const auto began = std::chrono::steady_clock::now();
            const ChildEnd end = start().wait();
            ASSERT_TRUE(end.exitedWith(0)) << end.exitCode << " " << end.signal;
            whole = std::min(whole, microsecondsSince(began));
            ASSERT_EQ(Cards(folder).size(), 3u + 12000u + (shape.update ? 0u : 4u));
            complete = Bytes(PercorsoArchivio(folder));
            completeMovements = SqliteText(Ledger::path(folder), "SELECT count(*) FROM movimenti");
        }
        const auto window = static_cast<unsigned>(whole.count() * 3 / 4);

        std::mt19937 random(20261215);
        int killed = 0;
        int killedAtTheEnd = 0;
        int settlingKilled = 0;
        int wholeImports = 0;
        for (int round = 0; round < 16; ++round) {
            SCOPED_TRACE("kill " + std::to_string(round));
            restore();
            if (round < 10)
                killed += start().killAfter(std::chrono::microseconds(random() % window)).signal != 0;
            else
                killedAtTheEnd += start(std::chrono::microseconds(random() % (window / 3))).wait().signal != 0;

            // The settling, timed once to its end from what the kill left, then killed part-way.
            const FolderState left(folder);
            const auto began = std::chrono::steady_clock::now();
            const ChildEnd settled = settle().wait();
            ASSERT_TRUE(settled.exitedWith(0)) << settled.exitCode << " " << settled.signal;
            const auto settling = static_cast<unsigned>(std::max<long long>(1, microsecondsSince(began).count()));
            left.restore();
            settlingKilled += settle().killAfter(std::chrono::microseconds(random() % settling)).signal != 0;

            EXPECT_EQ(t.disagreements(), QStringList());
            const QByteArray archive = Bytes(PercorsoArchivio(folder));
            const bool nothing = archive == before;
            EXPECT_TRUE(nothing || archive == complete)
                << "the archive holds " << archive.size() << " bytes, neither the " << before.size()
                << " before the import nor the " << complete.size() << " after it";
            EXPECT_EQ(SqliteText(Ledger::path(folder), "SELECT count(*) FROM movimenti"),
                      nothing ? QStringLiteral("0") : completeMovements);
            wholeImports += nothing ? 0 : 1;
            if (HasFailure())
                return;
        }
        EXPECT_GE(killed, 5); // most kills fell inside the import
        const std::string index = std::to_string(&shape - shapes);
        RecordProperty("killed_at_the_end_" + index, killedAtTheEnd);
        RecordProperty("settlings_killed_" + index, settlingKilled);
        RecordProperty("whole_imports_" + index, wholeImports);
    }
}

} // namespace
