/*
 * Checks a CSV reader and a matcher of column titles, mostly through tables of cases with their
 * bytes, expected cells and messages written out. The bytes go through WriteTemp into a file in a
 * temporary directory, a CsvReader opens that file, and next() is called until it returns false.
 * open() settles the format and turns away unsuitable files, while a fault met later ends the
 * records just as the end of the file does, so error() has to be read again after the loop. The
 * tests of buffer sizes compare runs of CsvCellTrace with one another, so a cell may not depend on
 * where a piece of the file ends.
 */
#include "support/csvcells.h"
#include "transfer/csvcolumns.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ReadCase
{
    const char* name;
    std::string bytes;
    // The separator the reader must find by itself. It is ';' also when the text has no separator
    // at all, as in the single-column case.
    char separator;
    // True only when the bytes are not valid UTF-8 and no mark claims that they are.
    bool windows1252;
    // Cells are expected in UTF-8 whatever the file's encoding: the byte E0 read as Windows-1252
    // becomes C3 A0.
    Rows rows;
};

// Reads a whole file into strings of its own. When open() fails, the rows come back empty, *error
// holds the reason and *format is left as the caller passed it.
Rows ReadAll(const QString& path, CsvFormat* format, QString* error)
{
    CsvReader reader(path);
    Rows rows;
    if (!reader.open()) {
        *error = reader.error();
        return rows;
    }
    *format = reader.format();
    CsvRecord record;
    while (reader.next(record)) {
        std::vector<std::string> cells;
        // count is an int and the containers take std::size_t, hence the casts here and in the
        // loop.
        cells.reserve(static_cast<std::size_t>(record.count));
        for (int i = 0; i < record.count; ++i)
            cells.emplace_back(record.cells[static_cast<std::size_t>(i)].text);
        // The cells were copied into std::string because the same record is filled again by the
        // next call, and cell text may point straight into the reader's buffer.
        rows.push_back(cells);
    }
    *error = reader.error();
    return rows;
}

// Writes the bytes exactly as given. The name is fixed, so a second call with the same dir would
// overwrite the first file, and dir must outlive whatever reads the path, because its destructor
// deletes the folder.
QString WriteTemp(const QTemporaryDir& dir, const std::string& bytes)
{
    QString path = dir.filePath(QStringLiteral("prova.csv"));
    QFile file(path);
    // Opened without QIODevice::Text, so that CR and LF reach the disk untouched on every
    // platform. EXPECT is used because ASSERT can't return from a function that has a result.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The explicit size keeps zero bytes, which several cases contain. The data is flushed when
    // file is destroyed on return, before the caller opens the path.
    file.write(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return path;
}

TEST(CsvReader, ReadsWhatSpreadsheetsWrite)
{
    // The separator cases turn on counts outside quotes: \"a,b,c\";d has two commas but only one
    // semicolon that counts, so ';' wins. A blank line gives one empty cell, while a lone ';'
    // gives two. Literals are split after the mark because a hex escape would otherwise swallow a
    // following 'a' or 'b' as more digits.
    const ReadCase cases[] = {
        {"semicolon, CR LF", "a;b\r\n1;2\r\n", ';', false, {{"a", "b"}, {"1", "2"}}},
        {"comma, LF, no final line end", "a,b\n1,2", ',', false, {{"a", "b"}, {"1", "2"}}},
        {"tab", "a\tb\tc;d\n1\t2\t3\n", '\t', false, {{"a", "b", "c;d"}, {"1", "2", "3"}}},
        {"a tie goes to the semicolon", "a\tb;c\n", ';', false, {{"a\tb", "c"}}},
        {"more semicolons than commas", "a;b,c;d\n", ';', false, {{"a", "b,c", "d"}}},
        {"separators inside quotes do not count", "\"a,b,c\";d\n", ';', false, {{"a,b,c", "d"}}},
        {"single column", "Codice\nX\n", ';', false, {{"Codice"}, {"X"}}},
        {"doubled quotes", "a\n\"di \"\"Rossi\"\"\"\n", ';', false, {{"a"}, {"di \"Rossi\""}}},
        {"line breaks inside quotes", "a;b\n\"1\r\n2\";\"3\n4\"\n", ';', false, {{"a", "b"}, {"1\r\n2", "3\n4"}}},
        {"text after a closing quote", "a\n\"x\"y\n", ';', false, {{"a"}, {"xy"}}},
        {"quote inside an unquoted cell", "a\nx\"y\n", ';', false, {{"a"}, {"x\"y"}}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "a;b\n1;2\n",
         ';',
         false,
         {{"a", "b"}, {"1", "2"}}},
        {"the mark and one byte",
         "\xEF\xBB\xBF"
         "a",
         ';',
         false,
         {{"a"}}},
        {"old Mac line ends", "a;b\r1;2\r", ';', false, {{"a", "b"}, {"1", "2"}}},
        {"blank line and empty cells", "a;b\n\n;\n", ';', false, {{"a", "b"}, {""}, {"", ""}}},
        {"UTF-8 kept", "a\nCittà €\n", ';', false, {{"a"}, {"Citt\xC3\xA0 \xE2\x82\xAC"}}},
        {"Windows-1252 when not UTF-8",
         "a\nCitt\xE0 \x80 \x93\n",
         ';',
         true,
         {{"a"}, {"Citt\xC3\xA0 \xE2\x82\xAC \xE2\x80\x9C"}}},
        {"with the mark, stray bytes stay bytes",
         "\xEF\xBB\xBF"
         "a\nx\xE0y\n",
         ';',
         false,
         {{"a"}, {"x\xE0y"}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        CsvFormat format;
        QString error;
        const Rows rows = ReadAll(WriteTemp(dir, c.bytes), &format, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(format.separator, c.separator);
        EXPECT_EQ(format.windows1252, c.windows1252);
        EXPECT_EQ(rows, c.rows);
    }
}

// A row number counts records, not lines of text: the quoted break in \"x\ny\" adds no row, but
// the blank line does. So z stands on the fifth line of the text and is row 4.
TEST(CsvReader, NumbersRowsAsASpreadsheetDoes)
{
    QTemporaryDir dir;
    CsvReader reader(WriteTemp(dir, "a;b\n\"x\ny\";1\n\nz;2\n"));
    ASSERT_TRUE(reader.open());
    CsvRecord record;
    std::vector<int> rows;
    while (reader.next(record))
        rows.push_back(record.row);
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4}));
}

TEST(CsvReader, KeepsMemoryBoundedOnHugeCellsAndRows)
{
    QTemporaryDir dir;
    std::string bytes = "a;b\n";
    // Three times the limit, followed by a normal cell, which shows that the reader skips the
    // excess and picks up again at the separator.
    bytes += std::string(3 * CsvReader::MaxCellBytes, 'x') + ";" + std::string(1000, 'y') + "\n";
    for (int i = 0; i < CsvReader::MaxColumns + 10; ++i)
        bytes += "z;";
    bytes += "\n";
    CsvReader reader(WriteTemp(dir, bytes));
    ASSERT_TRUE(reader.open());
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    ASSERT_TRUE(reader.next(record));
    // text holds only the kept part, while bytes goes on counting to the end of the cell.
    // complete() is false when the two differ in this way.
    EXPECT_EQ(record.cells[0].text.size(), CsvReader::MaxCellBytes);
    EXPECT_EQ(record.cells[0].bytes, 3 * CsvReader::MaxCellBytes);
    EXPECT_FALSE(record.cells[0].complete());
    EXPECT_EQ(record.cells[1].text, std::string(1000, 'y'));
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.count, CsvReader::MaxColumns);
    // MaxColumns + 10 separators make MaxColumns + 11 cells, the last one empty. MaxColumns are
    // kept, so 11 are left over.
    EXPECT_EQ(record.extraCells, 11);
}

// A cell cut to MaxCellBytes still tells how many characters the whole cell has, in either
// encoding, so the preview can say how long the text was.
TEST(CsvReader, CountsTheCharactersOfACutCell)
{
    std::string accents;
    for (int i = 0; i < 3000; ++i)
        accents += "\xC3\xA0"; // à in UTF-8
    const struct
    {
        const char* name;
        std::string cell;
        // Size of the whole cell once in UTF-8, not in the file. For Windows-1252 that is 1 for
        // the x, 3000 × 2 for the à and 3 for the €, which makes 6004 from 3002 bytes on disk.
        std::size_t bytes;
    } cases[] = {
        {"UTF-8", "\"" + accents + "\"", 6000},
        {"Windows-1252", "x" + std::string(3000, '\xE0') + "\x80", 6004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        CsvReader reader(WriteTemp(dir, "a;b\n" + c.cell + ";z\n"));
        ASSERT_TRUE(reader.open());
        CsvRecord record;
        ASSERT_TRUE(reader.next(record));
        ASSERT_TRUE(reader.next(record));
        const CsvField& cell = record.cells[0];
        EXPECT_LE(cell.text.size(), CsvReader::MaxCellBytes);
        // The cut may fall short of the limit so as not to split a character. The longest one here
        // takes three bytes, so at most two bytes are given up.
        EXPECT_GE(cell.text.size(), CsvReader::MaxCellBytes - 2);
        EXPECT_EQ(cell.bytes, c.bytes);
        EXPECT_FALSE(cell.complete());
        // The first letter of the name picks the expected count: 3000 accents for UTF-8, or x,
        // 3000 accents and € for Windows-1252, which makes 3002. The quotes around the UTF-8 cell
        // count neither as characters nor as bytes.
        EXPECT_EQ(cell.characters, c.name[0] == 'U' ? 3000u : 3002u);
        EXPECT_EQ(record.cells[1].text, "z");
    }
}

// Cells are read in place from the buffer and copied only when they must be: whatever the
// buffer's size, every cell reads the same as when the whole file fits in one piece. Each
// fixture puts a boundary where a refill can fall: inside quotes, inside a doubled quote,
// between CR and LF, inside a UTF-8 character, next to Windows-1252 bytes, at the cell limit.
TEST(CsvReader, ReadsTheSameWhereverTheBufferEnds)
{
    // Exactly as long as a cell may be. The fixtures trim or extend it to land around the limit:
    // limit.substr(2) followed by two doubled quotes comes to the limit again, and limit.substr(1)
    // followed by à puts that character across it.
    const std::string limit(CsvReader::MaxCellBytes, 'k');
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"quotes, doubled quotes, CR LF",
         "a;b\r\n\"di \"\"Rossi\"\"\";\"1\r\n2\"\r\n\"\"\"\";x\"y\"z\r\n\r\nfine;\"\"\r\n"},
        {"UTF-8 characters", "a;b\nCitt\xC3\xA0 \xE2\x82\xAC;\"\xF0\x9F\x98\x80\xC3\xBC\"\n"},
        {"Windows-1252 next to ASCII", "a;b\nabc\xE0"
                                       "def;\x80xy\x93\n\"q\xE8\"\"r\";s\n"},
        {"cells around the limit",
         "a;b\n" + limit.substr(1) + ";" + limit + "\n" + limit + "x;\"" + limit.substr(2) + "\"\"\"\"\"\n"},
        {"cut cells in UTF-8", "a\n" + limit.substr(1) + "\xC3\xA0\xC3\xA0;z\n"},
        {"cut cells in Windows-1252", "a\n" + limit.substr(2) + "\xE0\xE0x;\x80\n"},
        {"more cells than columns", "a\n" + std::string(CsvReader::MaxColumns + 3, ';') + "z\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = WriteTemp(dir, c.bytes);
        QString error;
        // The reference run, with the default buffer. The other sizes are compared with this
        // result and not with cells written out by hand.
        const std::vector<std::string> whole = CsvCellTrace(path, CsvReader::DefaultBufferBytes, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Without this check, a trace that came back almost empty for each size would match itself
        // and prove nothing.
        ASSERT_GT(whole.size(), 2u);
        std::vector<std::size_t> sizes;
        // Small sizes make a refill fall at nearly every byte of the short fixtures, and make
        // cells span many refills.
        for (std::size_t size = 1; size <= 64; ++size)
            sizes.push_back(size);
        // Sizes around the cell limit put the end of the buffer next to the cut. The last one, a
        // byte less than the file, leaves a single byte for a final refill.
        for (const std::size_t size : {CsvReader::MaxCellBytes - 1, CsvReader::MaxCellBytes,
                                       CsvReader::MaxCellBytes + 1, CsvReader::MaxCellBytes + 3, c.bytes.size() - 1})
            sizes.push_back(size);
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(size);
            EXPECT_EQ(CsvCellTrace(path, size, &error), whole);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }
}

// The reader scans sixteen bytes at a time and finishes the rest one by one: a file that ends
// with a quote, a separator, a CR or half a UTF-8 character just before, on or after a
// sixteen-byte edge reads as it would with any other length, in any size of buffer.
TEST(CsvReader, ReadsTheLastByteAtEverySixteenByteEdge)
{
    const std::string head = "Codice;Note\nA;"; // 14 bytes
    const struct
    {
        const char* name;
        std::string open; // after the head, before the x's
        // The byte under test, which is the last of the file. A lone C3 makes the text invalid as
        // UTF-8, so it is read as Windows-1252 and kept as C3 83.
        char last;
        std::string kept;  // what follows the x's in the last cell
        bool emptyCell;    // an empty cell after it
        // When this is null, the file must be read without an error.
        const char* error; // or the file is refused
    } endings[] = {
        {"a quote in a plain cell", "", '"', "\"", false, nullptr},
        {"a separator", "", ';', "", true, nullptr},
        {"a CR", "", '\r', "", false, nullptr},
        {"half a UTF-8 character (Windows-1252)", "", '\xC3', "\xC3\x83", false, nullptr},
        {"a closing quote", "\"", '"', "", false, nullptr},
        {"a quote never closed", "\"", 'x', "", false,
         "Il file è danneggiato: le virgolette aperte alla riga 2 non vengono mai chiuse."},
    };
    for (const auto& e : endings) {
        // With 16 bytes the last one closes the first block of sixteen, with 17 it opens the
        // second. The other lengths repeat this around 32 and 48.
        for (const std::size_t length : {16u, 17u, 31u, 32u, 33u, 47u, 48u, 49u}) {
            SCOPED_TRACE(std::string(e.name) + ", " + std::to_string(length) + " bytes");
            // Fills up to the wanted length. With an opening quote and 16 bytes nothing is left
            // for x's (16 - 14 - 1 - 1 = 0), and a shorter length would wrap round, since the
            // subtraction is unsigned.
            const std::string xs(length - head.size() - e.open.size() - 1, 'x');
            std::string bytes = head;
            bytes.append(e.open).append(xs).push_back(e.last);
            ASSERT_EQ(bytes.size(), length);
            QTemporaryDir dir;
            const QString path = WriteTemp(dir, bytes);
            CsvFormat format;
            QString error;
            const Rows rows = ReadAll(path, &format, &error);
            // The unclosed quote is found only while reading, so the message comes from the end of
            // ReadAll, and the rows are not compared.
            if (e.error) {
                EXPECT_EQ(error.toStdString(), e.error);
            } else {
                EXPECT_TRUE(error.isEmpty()) << error.toStdString();
                std::vector<std::string> last{"A", xs + e.kept};
                if (e.emptyCell)
                    last.emplace_back();
                EXPECT_EQ(rows, (Rows{{"Codice", "Note"}, last}));
            }
            // The traces are compared for the refused ending too, so what is read before the fault
            // may not depend on the buffer either.
            const std::vector<std::string> whole = CsvCellTrace(path, CsvReader::DefaultBufferBytes, &error);
            for (std::size_t size = 1; size <= 17; ++size) {
                SCOPED_TRACE(size);
                EXPECT_EQ(CsvCellTrace(path, size, &error), whole);
            }
        }
    }
}

// These files must be refused by open() itself, before a record is asked for.
TEST(CsvReader, RefusesWhatIsNotACsvText)
{
    const struct
    {
        const char* name;
        // Cases with zero bytes give their length, or the string would stop at the first zero. The
        // five-byte UTF-16 case ends halfway through ';', and the eight-byte one has the high
        // surrogate D83D followed by ';' instead of a low one.
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "Il file è vuoto."},
        {"blanks only", " \r\n\r\n", "Il file è vuoto."},
        {"mark only", "\xEF\xBB\xBF", "Il file è vuoto."},
        {"a zero byte", std::string("a;b\n1;\0", 7), "Il file non è un testo CSV: contiene dati binari."},
        {"control characters", std::string(2000, '\x01') + "a\n", "Il file non è un testo CSV: contiene dati binari."},
        {"UTF-16 cut in the middle of a character",
         std::string("\xFF\xFE"
                     "a\0;",
                     5),
         "Il file in UTF-16 è danneggiato: contiene caratteri incompleti."},
        {"UTF-16 with half a surrogate pair",
         std::string("\xFF\xFE"
                     "a\0\x3D\xD8;\0",
                     8),
         "Il file in UTF-16 è danneggiato: contiene caratteri incompleti."},
        {"UTF-16 without its mark", std::string("a\0;\0b\0\n\0", 8),
         "Il file non è un testo CSV: contiene dati binari."},
        {"title row of garbage", std::string(CsvReader::MaxTitleRowBytes + 1, 'q'),
         "La prima riga del file non è una riga di titoli: è più lunga di 64 KB."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        CsvReader reader(WriteTemp(dir, c.bytes));
        EXPECT_FALSE(reader.open());
        EXPECT_EQ(reader.error().toStdString(), c.error);
    }
}

// Excel's "Testo Unicode": UTF-16 with its mark, tab-separated; read as the same text in UTF-8,
// whatever the size of the pieces it is read in.
TEST(CsvReader, ReadsUtf16WithItsMark)
{
    const QString text = QStringLiteral("Codice\tDescrizione\r\nA-1\tPinza à becchi, 4,20 €\r\n"
                                        "B-2\t\"Nota \"\"𝄞\"\"\"\r\n");
    const Rows expected{{"Codice", "Descrizione"},
                        {"A-1", "Pinza \xC3\xA0 becchi, 4,20 \xE2\x82\xAC"},
                        {"B-2", "Nota \"\xF0\x9D\x84\x9E\""}};
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        // Iterating a QString gives UTF-16 units, so 𝄞 is written as its two surrogates, each in
        // the chosen byte order. It must come back as one character of four bytes in UTF-8.
        for (const QChar c : text) {
            const char high = static_cast<char>(c.unicode() >> 8);
            const char low = static_cast<char>(c.unicode() & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        QTemporaryDir dir;
        const QString path = WriteTemp(dir, bytes);
        CsvFormat format;
        QString error;
        EXPECT_EQ(ReadAll(path, &format, &error), expected);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // The mark sets both utf16 and bom, and it rules out the Windows-1252 fallback.
        EXPECT_TRUE(format.utf16 && format.bom && !format.windows1252);
        EXPECT_EQ(format.bigEndian, bigEndian);
        EXPECT_EQ(format.separator, '\t');

        // The second pass, in the format found by the first, reads the same records to the end.
        CsvReader again(path, 7);
        ASSERT_TRUE(again.open(format));
        CsvRecord record;
        Rows rows;
        while (again.next(record)) {
            rows.emplace_back();
            for (int i = 0; i < record.count; ++i)
                rows.back().emplace_back(record.cells[static_cast<std::size_t>(i)].text);
        }
        EXPECT_EQ(rows, expected);

        // Progress runs to the size of the text, in the same units.
        CsvReader first(path);
        ASSERT_TRUE(first.open());
        // The records are not needed here: position() is compared only once next() has run out.
        while (first.next(record)) {
        }
        EXPECT_EQ(first.position(), first.size());

        const std::vector<std::string> whole = CsvCellTrace(path, CsvReader::DefaultBufferBytes, &error);
        for (std::size_t size = 3; size <= 17; ++size) {
            SCOPED_TRACE(size);
            EXPECT_EQ(CsvCellTrace(path, size, &error), whole);
        }
    }
}

// A workbook given for a CSV file says what it is and how to save it as CSV.
TEST(CsvReader, NamesAWorkbookGivenForACsvFile)
{
    const QString excel = QStringLiteral("Il file è una cartella di lavoro di Excel: aprirla e salvarla come «CSV "
                                         "(delimitato dal separatore di elenco)», poi importare il file CSV.");
    const QString calc = QStringLiteral(
        "Il file è un foglio elettronico di LibreOffice Calc: aprirlo e salvarlo come «Testo CSV», poi importare il "
        "file CSV.");
    const QString binary = QStringLiteral("Il file non è un testo CSV: contiene dati binari.");
    // The start of a ZIP entry's header, up to the field with the length of its name.
    const std::string zipEntry("PK\x03\x04\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 26);
    // Appends that length in two bytes, low byte first, then a zero length for the extra field,
    // then the name: \"mimetype\" gives 8, 0, 0, 0. The length is put in a single char, so names
    // must stay short.
    const auto entryNamed = [&](const std::string& name) {
        return zipEntry + std::string{static_cast<char>(name.size()), '\0', '\0', '\0'} + name;
    };
    const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // \"Workbook\" in UTF-16, low byte first, with a closing zero unit: 8 × 2 + 2 = 18 bytes.
    const std::string workbookName("W\0o\0r\0k\0b\0o\0o\0k\0\0\0", 18);
    // The lookalikes set the bounds: a ZIP file with only a picture, or the compound bytes without
    // the workbook name, gets the general message about binary data. In the .xlsx case the telling
    // name is in the second entry, so looking at the first is not enough.
    const struct
    {
        const char* name;
        std::string bytes;
        QString error;
    } cases[] = {
        {"Excel workbook (.xlsx)",
         entryNamed("[Content_Types].xml") + std::string(40, '\0') + entryNamed("xl/workbook.xml"), excel},
        {"Excel workbook written by LibreOffice", entryNamed("_rels/.rels") + entryNamed("xl/styles.xml"), excel},
        {"Excel 97-2003 workbook (.xls)", compound + std::string(1000, '\0') + workbookName, excel},
        {"LibreOffice workbook (.ods)", entryNamed("mimetype") + "application/vnd.oasis.opendocument.spreadsheet",
         calc},
        {"another ZIP file", entryNamed("foto.jpg") + std::string(100, '\0'), binary},
        {"another Office file", compound + std::string(1000, '\0'), binary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        CsvReader reader(WriteTemp(dir, c.bytes));
        EXPECT_FALSE(reader.open());
        EXPECT_EQ(reader.error(), c.error);
    }
}

TEST(CsvReader, ReportsAQuoteThatNeverCloses)
{
    QTemporaryDir dir;
    // The quote opened in row 3 takes in the rest of the file, including 4;5. The message must
    // name the row where it was opened, not the one where the text ran out.
    CsvReader reader(WriteTemp(dir, "a;b\n1;2\n3;\"aperta\n4;5\n"));
    ASSERT_TRUE(reader.open());
    CsvRecord record;
    while (reader.next(record)) {
    }
    EXPECT_EQ(reader.error().toStdString(),
              "Il file è danneggiato: le virgolette aperte alla riga 3 non vengono mai chiuse.");
}

// Matching overlooks case, outer and repeated spaces, a final colon and the dots of short forms,
// but it is not a loose search: \"QUANTITA'\" with an apostrophe for the accent finds nothing. The
// loop at the end also requires exported titles to be distinct, since two fields with one title
// could not both read back.
TEST(CsvColumns, MatchesTitlesAndTheirShortForms)
{
    const struct
    {
        const char* title;
        // std::nullopt means that the title must match no field, as with the empty title.
        std::optional<Campo> field;
    } cases[] = {
        {"Codice articolo", Campo::Codice},
        {"  CODICE  ", Campo::Codice},
        {"Codice articolo:", Campo::Codice},
        {"Partita IVA", Campo::Iva},
        {"P.IVA", Campo::Iva},
        {"iva", Campo::Iva},
        {"CF", Campo::CodFisc},
        {"C.F.", Campo::CodFisc},
        {"Quantità", Campo::Giacenza},
        {"QUANTITA'", std::nullopt},
        {"Unità di misura", Campo::UM},
        {"U.M.", Campo::UM},
        {"Tel.", Campo::Tel},
        {"E-mail", Campo::Email},
        {"Descrizione in codice QR", Campo::Descrizione},
        {"Marca  e   modello", Campo::Marca},
        {"Rigo 6", Campo::Rigo06},
        {"Avviso sottoscorta", Campo::Avviso},
        {"Valore", Campo::Valore},
        {"Prezzo di vendita", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(MatchColumnTitle(QString::fromUtf8(c.title)), c.field);
    }
    // Every title the export writes reads back as its own field.
    for (const Campo field : CsvColumnFields())
        EXPECT_EQ(MatchColumnTitle(CsvColumnTitle(field)), field);
}

} // namespace
