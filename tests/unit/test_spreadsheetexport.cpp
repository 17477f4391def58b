/*
 * Checks the export of the article table to a spreadsheet file, which is HTML with an .xls name.
 * The tests build an archive or a table, write it into a temporary folder with WriteSpreadsheet
 * and read the bytes back, comparing them by line number, so the helpers below split the file and
 * parse its XML part. The escaping of cell text is tested apart, directly on AppendCellText. Two
 * tests make the writing fail and look at what is left in the folder. The last one has LibreOffice
 * convert the file to CSV and compares that with the table, cell by cell.
 */
#include "support/archivebuilder.h"
#include "support/libreoffice.h"
#include "transfer/articletable.h"
#include "transfer/spreadsheetexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Adds the slash that the path functions expect at the end of a folder; SpreadsheetPath puts the
// file name straight after it.
QString folderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

// A file that cannot be opened reads as empty, so a missing export shows up as a failed comparison
// in the caller.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The file's lines, each checked to end with CR LF.
QList<QByteArray> linesOf(const QByteArray& data)
{
    // Splitting at the line feed leaves an empty piece after the last line break. It is checked
    // and then dropped, so that the size of the list is the number of lines: "a\r\nb\r\n" gives
    // two.
    QList<QByteArray> lines = data.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends with a line break";
    lines.removeLast();
    for (QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r')) << line.constData();
        line.chop(1);
    }
    return lines;
}

// The text of every element of an XML fragment that holds no other element, by the path of
// element names that leads to it; an empty map when the fragment is not well-formed.
QMap<QString, QString> XmlLeaves(const QByteArray& fragment)
{
    QMap<QString, QString> leaves;
    // The fragment may hold several elements side by side, while XML allows one at the top. The
    // added root makes it a document, and mid(1) below takes its name off each path.
    QXmlStreamReader xml("<root>" + fragment + "</root>");
    xml.setNamespaceProcessing(false); // the prefix x is declared by the HTML around the island
    QStringList path;
    QString text;
    bool leaf = false; // the element that ends next holds no element
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path.append(xml.qualifiedName().toString());
            text.clear();
            // Set at each opening tag and cleared at each closing one. In <a><b>1</b></a> the end
            // of b finds it true and records "a/b" as "1"; the end of a finds it false and records
            // nothing. Two leaves with the same path would leave only the last in the map.
            leaf = true;
        } else if (token == QXmlStreamReader::Characters) {
            text += xml.text().trimmed();
        } else if (token == QXmlStreamReader::EndElement) {
            if (leaf)
                leaves.insert(path.mid(1).join(QLatin1Char('/')), text);
            leaf = false;
            path.removeLast();
        }
    }
    // What was gathered before an error is thrown away, so a broken fragment cannot pass on the
    // strength of its first elements.
    return xml.hasError() ? QMap<QString, QString>() : leaves;
}

// A data cell as the file must hold it. The text is put in as it is, so callers pass it already
// escaped. The @ is the text format, stated once in the style for Excel and once in sdnum for
// LibreOffice; it keeps codes and amounts from being read as numbers.
QByteArray cellLine(const char* text)
{
    return QByteArray(R"(<td style="text-align: left; mso-number-format:'\@';" sdnum="1040;0;@">)") + text + "</td>";
}

TEST(SpreadsheetExport, FileFollowsTheLayoutLineByLine)
{
    QTemporaryDir dir;
    // The note has blanks around it and characters that HTML reserves, the supplier and the third
    // description have characters outside ASCII, and the warning level has a value found nowhere
    // else, so that its absence can be checked.
    ArchiveBuilder()
        .add({{Campo::Codice, QStringLiteral("AB-01")},
              {Campo::Fornitore, QStringLiteral("Società Rossi")},
              {Campo::Giacenza, QStringLiteral("12")},
              {Campo::Avviso, QStringLiteral("99")},
              {Campo::Costo, QStringLiteral("1,50")},
              {Campo::Note, QStringLiteral("  viti < 5 mm & dadi  ")}})
        .add({{Campo::Codice, QStringLiteral("AB-02")}})
        .add({{Campo::Codice, QStringLiteral("AB-03")}, {Campo::Descrizione, QStringLiteral("Prezzo 5 €")}})
        .write(folderOf(dir));
    ArticleTable table;
    ASSERT_TRUE(table.load(folderOf(dir)));
    // Rows count from 0, so this takes out card 2. The export must follow the table in memory and
    // not the archive on disk.
    table.removeRow(1);

    const QString path = SpreadsheetPath(folderOf(dir));
    EXPECT_EQ(path, folderOf(dir) + QStringLiteral("Magazzino_Articoli.xls"));
    QString error;
    ASSERT_TRUE(WriteSpreadsheet(path, table, &error)) << error.toStdString();

    const QByteArray data = readAll(path);
    EXPECT_FALSE(data.startsWith("\xEF\xBB\xBF"));
    // Characters outside ASCII are written as numeric references, so the text reads the same
    // whatever character set a program assumes.
    for (char c : data)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "pure ASCII";
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(data.count("\n"), data.count("\r\n"));

    const QList<QByteArray> lines = linesOf(data);
    // 52 lines run from the top to the end of the heading row; each card takes 25, its 23 cells
    // between <tr> and </tr>; 3 close the file. The test stops if this is wrong, as the checks
    // below address lines by fixed numbers.
    ASSERT_EQ(lines.size(), 52 + 25 * 2 + 3);

    // The head: HTML with Excel's namespaces in Windows-1252, Excel's worksheet settings in a
    // conditional comment (an XML island Excel rejects unless it is well-formed), then the table.
    EXPECT_TRUE(lines[0].startsWith("<html ")) << lines[0].constData();
    EXPECT_TRUE(lines[0].contains(R"(xmlns:x="urn:schemas-microsoft-com:office:excel")")) << lines[0].constData();
    EXPECT_EQ(lines[1], "<head>");
    EXPECT_EQ(lines[2], R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">)");
    EXPECT_EQ(lines[3], "<!--[if gte mso 9]><xml>");
    // A missing end mark gives -1, which the next check stops before it is used to cut out the
    // island.
    const qsizetype islandEnd = lines.indexOf("</xml><![endif]-->");
    ASSERT_GT(islandEnd, 3);
    const QString sheet = QStringLiteral("x:ExcelWorkbook/x:ExcelWorksheets/x:ExcelWorksheet/");
    const QString options = sheet + QStringLiteral("x:WorksheetOptions/");
    // Compared as a map of paths and texts, so indentation and the order of the elements are free,
    // but an extra, missing or misplaced setting fails. An element without content, such as
    // x:Selected, counts as empty text.
    EXPECT_EQ(XmlLeaves(lines.mid(4, islandEnd - 4).join('\n')),
              (QMap<QString, QString>{
                  {sheet + QStringLiteral("x:Name"), QStringLiteral("Magazzino Articoli")},
                  {options + QStringLiteral("x:Selected"), QString()},
                  {options + QStringLiteral("x:Panes/x:Pane/x:Number"), QStringLiteral("1")},
                  {options + QStringLiteral("x:Panes/x:Pane/x:ActiveRow"), QStringLiteral("3")},
                  {options + QStringLiteral("x:ProtectContents"), QStringLiteral("False")},
                  {options + QStringLiteral("x:ProtectObjects"), QStringLiteral("False")},
                  {options + QStringLiteral("x:ProtectScenarios"), QStringLiteral("False")},
              }));
    EXPECT_EQ(lines.mid(islandEnd + 1, 4), (QList<QByteArray>{"</head>", "<body>", "<table x:str>", "<tr>"}));
    EXPECT_EQ(islandEnd + 5, 28) << "the heading cells start on line 29";

    // The columns in the order of the file, which is also the order of the cells in each card's
    // row.
    const struct
    {
        const char* title;
        int width;
    } headings[] = {
        // clang-format off
        {"Codice articolo", 250}, {"Tipologia", 250}, {"Marca e modello", 300},
        {"Collocazione in magazzino", 400}, {"Fornitore", 300}, {"Codice fiscale", 200},
        {"Partita IVA", 200}, {"Tel.", 150}, {"Cel.", 150}, {"E-mail", 250}, {"PEC", 250},
        {"Giacenza", 150}, {"U.M.", 250}, {"Costo unitario", 180}, {"Valore", 180},
        {"Descrizione in codice QR", 400}, {"Rigo 1", 250}, {"Rigo 2", 250}, {"Rigo 3", 250},
        {"Rigo 4", 250}, {"Rigo 5", 250}, {"Rigo 6", 250}, {"Note", 400},
        // clang-format on
    };
    // Has to match the number of headings above: indexes 28 to 50 are the cells, and 51 closes the
    // row.
    for (int i = 0; i < 23; ++i) {
        const QByteArray expected = QByteArray(R"(<td style="text-align: left; font-weight: bold;" width=)") +
                                    QByteArray::number(headings[i].width) + '>' + headings[i].title + "</td>";
        EXPECT_EQ(lines[28 + i], expected) << "line " << 29 + i;
    }
    EXPECT_EQ(lines[51], "</tr>");

    // First row: card 1, written from its code on (the position is not a column of the file).
    const int first = 52;
    // The row's opening tag sits at first itself, so first + n is the nth column counted from 1:
    // the supplier is at 5, the stock at 12, the note at 23 and the closing tag at 24.
    EXPECT_EQ(lines[first], "<tr>");
    EXPECT_EQ(lines[first + 1], cellLine("AB-01"));
    EXPECT_EQ(lines[first + 5], cellLine("Societ&#224; Rossi"));
    EXPECT_EQ(lines[first + 12], cellLine("12")); // stock; the warning level 99 is not exported
    EXPECT_EQ(lines[first + 13], cellLine(""));
    EXPECT_EQ(lines[first + 14], cellLine("1,50"));
    // The blanks at both ends are gone, while the single ones between words stay plain blanks.
    EXPECT_EQ(lines[first + 23], cellLine("viti &lt; 5 mm &amp; dadi"));
    EXPECT_EQ(lines[first + 24], "</tr>");
    EXPECT_FALSE(data.contains(">99<"));

    // Second row: card 3 (card 2 was removed from the table).
    const int second = first + 25;
    // The second row starts at 52 + 25 = 77, with no gap for the removed card.
    EXPECT_EQ(lines[second], "<tr>");
    EXPECT_EQ(lines[second + 1], cellLine("AB-03"));
    EXPECT_EQ(lines[second + 16], cellLine("Prezzo 5 &#8364;"));
    EXPECT_EQ(lines[second + 24], "</tr>");
    EXPECT_FALSE(data.contains("AB-02"));

    EXPECT_EQ(lines[lines.size() - 3], "</table>");
    EXPECT_EQ(lines[lines.size() - 2], "</body>");
    EXPECT_EQ(lines[lines.size() - 1], "</html>");
}

TEST(SpreadsheetExport, EmptyTableHasOnlyTheHeading)
{
    QTemporaryDir dir;
    const QString path = SpreadsheetPath(folderOf(dir));
    ASSERT_TRUE(WriteSpreadsheet(path, ArticleTable()));
    const QList<QByteArray> lines = linesOf(readAll(path));
    // The 52 lines of head and headings and the 3 closing ones, with nothing between them.
    ASSERT_EQ(lines.size(), 55);
    EXPECT_EQ(lines[51], "</tr>");
    EXPECT_EQ(lines[52], "</table>");
}

TEST(SpreadsheetExport, CellTextIsEscapedAndStaysAscii)
{
    // Input is raw UTF-8 bytes. A text that already looks like a reference is escaped again, so
    // that "&amp;" is shown as typed. A single blank stays as it is, but a run of two or more goes
    // into a span, since HTML would shrink it to one. In the malformed cases each byte that fits
    // no character becomes its own replacement mark, so the two bytes of C0 AF give two.
    const struct
    {
        std::string_view in;
        const char* out;
    } cases[] = {
        {"Bulloni M8", "Bulloni M8"},
        {" \t trimmed \r\n", "trimmed"},
        {"A&B <b>bold</b>", "A&amp;B &lt;b&gt;bold&lt;/b&gt;"},
        {"&amp;", "&amp;amp;"},
        {"\"quoted\" 'x'", "\"quoted\" 'x'"},
        {"perch\xC3\xA9 pi\xC3\xB9", "perch&#233; pi&#249;"},
        {"\xE2\x82\xAC 10", "&#8364; 10"},
        {"\xF0\x9F\x98\x80", "&#128512;"},
        {"riga1\r\nriga2\tfine", "riga1&#13;&#10;riga2&#9;fine"},
        {"Ordine   urgente", R"(Ordine<span style="mso-spacerun:yes">&#32;&#32;&#32;</span>urgente)"},
        {"a b  c", R"(a b<span style="mso-spacerun:yes">&#32;&#32;</span>c)"},
        // clang-format off
        {"caff\xC3", "caff&#65533;"},             // cut inside a character at the field's end
        {"a\x80z", "a&#65533;z"},                  // stray continuation byte
        {"\xC0\xAF", "&#65533;&#65533;"},          // overlong form
        // clang-format on
        {"\xED\xA0\x80", "&#65533;&#65533;&#65533;"},             // surrogate
        {"\xF4\x90\x80\x80", "&#65533;&#65533;&#65533;&#65533;"}, // beyond U+10FFFF
        {"", ""},
    };
    for (const auto& c : cases) {
        // A fresh buffer for each case, because the function appends to what is already there.
        QByteArray out;
        AppendCellText(out, c.in);
        EXPECT_EQ(out, QByteArray(c.out)) << c.in;
    }
}

TEST(SpreadsheetExport, FailureReportsAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString path = SpreadsheetPath(folderOf(dir));
    // A folder in the file's place cannot be replaced by the file.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    QString error;
    EXPECT_FALSE(WriteSpreadsheet(path, ArticleTable(), &error));
    // The message has to name the file, so that the user knows which one could not be written.
    EXPECT_TRUE(error.contains(QStringLiteral("Magazzino_Articoli.xls")));
    // Only files are listed, so the folder planted above does not count, but a temporary file left
    // by the failed export would.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(SpreadsheetExport, FailedWriteKeepsTheEarlierExport)
{
    QTemporaryDir dir;
    const QString path = SpreadsheetPath(folderOf(dir));
    {
        // The inner block closes the file, so its text is on disk before the export tries to
        // replace it.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
    }
    ArticleTable table;
    // Enough to go past the limit set below: the markup of a card's 23 cells alone takes over 1700
    // bytes, so 400 cards need more than 680000 bytes against the 65536 allowed.
    for (int n = 1; n <= 400; ++n)
        table.append(n, ArchiveBuilder::sampleCard(n));

    // A file size limit makes the writing fail part way, even for the administrator.
    struct rlimit saved
    {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // Only the soft limit is lowered. The hard one stays, so the process can raise the soft limit
    // again without special rights.
    limited.rlim_cur = rlim_t{64} * 1024;
    // Going past the limit raises this signal, which by default ends the process. Ignored, it lets
    // the write return an error, the case under test.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked later: a failed assertion here would leave the test with the
    // limit still on, and it applies to the whole process, later tests included.
    const bool written = WriteSpreadsheet(path, table);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    // The old export must be complete, not cut or mixed with new lines, and the list of files
    // shows that no partial copy lies beside it.
    EXPECT_EQ(readAll(path), QByteArray("earlier export"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Magazzino_Articoli.xls")});
}

// LibreOffice Calc, run headless, reads every cell back as the card holds it: as text (so
// codes keep their leading zeros and amounts their decimals), with its runs of blanks and
// every character the archive holds.
TEST(SpreadsheetExport, LibreOfficeReadsEveryCellBackAsText)
{
    QTemporaryDir dir;
    const QString folder = folderOf(dir);
    // Texts that a spreadsheet tends to convert when it takes them for numbers, dates,
    // percentages, logical values or formulas, plus accents, quotes, dashes and runs of blanks.
    // The two sample cards add ordinary rows.
    ArchiveBuilder()
        .add({{Campo::Codice, QStringLiteral("00123")},
              {Campo::Tipologia, QStringLiteral("Viti & bulloni <M8>")},
              {Campo::Marca, QStringLiteral("Würth – serie \"Più\"")},
              {Campo::Fornitore, QStringLiteral("Società Rossi   & C.")},
              {Campo::CodFisc, QStringLiteral("00743110157")},
              {Campo::Iva, QStringLiteral("07654321210")},
              {Campo::Tel, QStringLiteral("+39 0123 456789")},
              {Campo::Giacenza, QStringLiteral("007")},
              {Campo::Costo, QStringLiteral("1,50")},
              {Campo::Valore, QStringLiteral("10,50")},
              {Campo::Descrizione, QStringLiteral("Prezzo 5 € – scaffale  3")},
              {Campo::Rigo01, QStringLiteral("=1+1")},
              {Campo::Rigo02, QStringLiteral("12/03/2024")},
              {Campo::Rigo03, QStringLiteral("50%")},
              {Campo::Rigo04, QStringLiteral("1E5")},
              {Campo::Rigo05, QStringLiteral("VERO")},
              {Campo::Note, QStringLiteral("Ordine   urgente")}})
        .addSamples(2)
        .write(folder);
    ArticleTable table;
    ASSERT_TRUE(table.load(folder));
    const QString path = SpreadsheetPath(folder);
    ASSERT_TRUE(WriteSpreadsheet(path, table));

    QString error;
    // The CSV goes into a folder of its own. An empty result means that the conversion failed, and
    // the error then says why.
    const QByteArray csv = ConvertToCsvWithLibreOffice(path, dir.filePath(QStringLiteral("csv")), &error);
    ASSERT_FALSE(csv.isEmpty()) << error.toStdString();
    const QList<QList<CsvCell>> lines = ParseCsv(csv);
    ASSERT_EQ(lines.size(), 1 + table.rowCount());
    // The table counts its exported columns from 1 and the CSV from 0, hence c - 1. value()
    // returns an empty cell past the end, so a short heading line fails the comparison instead of
    // reading outside the list.
    for (int c = 1; c <= ArticleTable::Columns; ++c)
        EXPECT_EQ(lines[0].value(c - 1).text.toStdString(), ArticleTable::TitleOf(c).toStdString());
    for (int r = 0; r < table.rowCount(); ++r) {
        // Checked before the cells are indexed, since a row with fewer cells would be read past
        // its end.
        ASSERT_EQ(lines[r + 1].size(), ArticleTable::Columns) << "row " << r;
        for (int c = 1; c <= ArticleTable::Columns; ++c) {
            const CsvCell& cell = lines[r + 1][c - 1];
            const QString expected = table.cellText(r, c);
            EXPECT_EQ(cell.text.toStdString(), expected.toStdString())
                << "row " << r << ", " << ArticleTable::TitleOf(c).toStdString();
            // In the converted file text stands in quotes and a number does not, so 007 read as a
            // number is caught here too. Empty cells are exempt, as they may come without quotes.
            EXPECT_TRUE(cell.quoted || expected.isEmpty())
                << "a number, not text: row " << r << ", " << ArticleTable::TitleOf(c).toStdString();
        }
    }
    // The loop compares the file with the table, so a zero lost while building or loading the card
    // would be missing on both sides. This looks at the VAT number of the first card, column 7,
    // against the literal itself.
    EXPECT_EQ(lines[1][6].text.toStdString(), "07654321210"); // the fixture is what it says
}

} // namespace
