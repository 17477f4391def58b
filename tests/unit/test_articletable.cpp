/*
 * Checks the in-memory article table against archives built on the spot, and the fixed-width text
 * lines printed from it. Most table tests describe cards with ArchiveBuilder, write them to a
 * temporary folder and read them back through load; the print test appends cards straight to a
 * table and needs no disk. Rows count from 0 while columns and archive positions count from 1, so
 * the expected numbers mix both bases.
 */
#include "archive/archivio.h"
#include "support/archivebuilder.h"
#include "transfer/articletable.h"
#include "views/tableprintline.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// QTemporaryDir::path() has no trailing slash; adding it here gives write, load and
// PercorsoArchivio the same folder string.
QString folderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

// EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns a
// value. After a failed load the caller therefore still goes on with the table.
ArticleTable loaded(const ArchiveBuilder& archive, const QTemporaryDir& dir)
{
    archive.write(folderOf(dir));
    ArticleTable table;
    EXPECT_TRUE(table.load(folderOf(dir)));
    return table;
}

TEST(ArticleTable, RowsFollowTheArchiveWithTrimmedCellsAndNoWarningLevel)
{
    QTemporaryDir dir;
    const ArticleTable table =
        loaded(ArchiveBuilder()
                   .add({{Campo::Codice, QStringLiteral(" \tAB-01\r\n")},
                         {Campo::Avviso, QStringLiteral("7")},
                         {Campo::UM, QStringLiteral("pz")},
                         {Campo::Note, QStringLiteral("fine ")}})
                   .add({{Campo::Codice, QStringLiteral("AB-02")}, {Campo::Fornitore, QStringLiteral("Società Rossi")}})
                   .add({{Campo::Codice, QStringLiteral("AB-03")}}),
               dir);

    // Fatal, so that a short table stops the test before the cells of absent rows are read.
    ASSERT_EQ(table.rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(table.position(r), r + 1);
    EXPECT_EQ(table.cellText(0, 1), QStringLiteral("AB-01"));
    // The first card sets Avviso to 7 and leaves Giacenza out, so a 7 here would mean column 12
    // reads the wrong field.
    EXPECT_EQ(table.cellText(0, 12), QString()); // stock, not the warning level
    EXPECT_EQ(table.cellText(0, 13), QStringLiteral("pz"));
    EXPECT_EQ(table.cellText(0, 23), QStringLiteral("fine"));
    EXPECT_EQ(table.cellText(1, 5), QStringLiteral("Società Rossi"));

    // Every column shows its own field.
    const TSchedaArticolo sample = ArchiveBuilder::sampleCard(4);
    ArticleTable one;
    // Position 9 differs from row + 1, so position() must give back what append received and not a
    // count of rows.
    one.append(9, sample);
    for (int c = 1; c <= ArticleTable::Columns; ++c)
        EXPECT_EQ(one.cell(0, c), sample.bytes(ArticleTable::FieldOf(c))) << c;
    EXPECT_EQ(one.position(0), 9);
}

TEST(ArticleTable, EmptyOrMissingArchiveGivesNoRows)
{
    QTemporaryDir dir;
    ArticleTable table;
    // A folder without an archive is a success with no rows, unlike the folder that does not exist
    // in UnreadableArchiveReportsTheFailure.
    EXPECT_TRUE(table.load(folderOf(dir)));
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_FALSE(QFile::exists(PercorsoArchivio(folderOf(dir)))); // reading creates nothing
}

TEST(ArticleTable, PartialTailIsNotARow)
{
    QTemporaryDir dir;
    // The 100 bytes after the second card are a record cut short. loaded also expects load to
    // return true, so such a tail is dropped without counting as a failure.
    const ArticleTable table = loaded(ArchiveBuilder().addSamples(2).tail(QByteArray(100, 'x')), dir);
    EXPECT_EQ(table.rowCount(), 2);
}

TEST(ArticleTable, UnreadableArchiveReportsTheFailure)
{
    ArticleTable table;
    QString error;
    EXPECT_FALSE(table.load(QStringLiteral("/nonexistent-velmora-folder/"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(ArticleTable, FindCodeIsExactAndCaseSensitive)
{
    QTemporaryDir dir;
    // The order matters: AB-012 comes first, so a prefix search for AB-01 would stop at row 0, and
    // the second AB-01 at row 3 would expose a search from the end.
    const ArticleTable table = loaded(ArchiveBuilder()
                                          .add({{Campo::Codice, QStringLiteral("AB-012")}})
                                          .add({{Campo::Codice, QStringLiteral("AB-01")}})
                                          .add({{Campo::Codice, QStringLiteral("Città")}})
                                          .add({{Campo::Codice, QStringLiteral("AB-01")}}),
                                      dir);

    const struct
    {
        const char* key;
        int row;
    } cases[] = {
        {"AB-01", 1},                 // not the row whose code merely starts with it; the first of two
        {"AB-012", 0}, {"ab-01", -1}, // case-sensitive
        {"AB-0", -1},                 // no partial match
        {"B-01", -1},  {"Città", 2},  {"Citta", -1}, {"", -1},
    };
    // The keys hold accented letters as UTF-8, hence fromUtf8 and not a Latin-1 conversion.
    for (const auto& c : cases)
        EXPECT_EQ(table.findCode(QString::fromUtf8(c.key)), c.row) << c.key;
}

TEST(ArticleTable, RemovingRowsKeepsPositions)
{
    QTemporaryDir dir;
    ArticleTable table = loaded(ArchiveBuilder().addSamples(3), dir);
    table.removeRow(1);
    ASSERT_EQ(table.rowCount(), 2);
    // Positions refer to the archive, not to the table: dropping the middle of 1, 2, 3 leaves 1
    // and 3, with no renumbering.
    EXPECT_EQ(table.position(0), 1);
    EXPECT_EQ(table.position(1), 3);
    EXPECT_EQ(table.cellText(1, 1), QStringLiteral("ART-00003"));
    EXPECT_EQ(table.findCode(QStringLiteral("ART-00002")), -1);

    table.removeRow(5); // outside the table: nothing happens
    table.removeRow(-1);
    EXPECT_EQ(table.rowCount(), 2);
    // The remaining row moves up to 0 after the first call, so the same index empties the table.
    table.removeRow(0);
    table.removeRow(0);
    EXPECT_EQ(table.rowCount(), 0);
    table.removeRow(0);
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(TablePrintLine, PiecesStartUnderTheirHeadings)
{
    const QString heading = TablePrintHeading();
    const struct
    {
        const char* word;
        int at;
    } words[] = {
        {"Codice articolo", 1}, {"Tipologia", 31}, {"Marca e modello", 61}, {"Fornitore", 93},
        {"Giacenza", 123},      {"Costo", 135},    {"Valore", 149},
    };
    // indexOf counts from 0 and the list from 1. A missing word gives -1 + 1 = 0, which equals no
    // expected column.
    for (const auto& w : words)
        EXPECT_EQ(heading.indexOf(QLatin1String(w.word)) + 1, w.at) << w.word;

    ArticleTable table;
    table.append(1, ArchiveBuilder::card({
                        {Campo::Codice, QStringLiteral("CODICE-MOLTO-LUNGO-0123456789")}, // 29 characters
                        {Campo::Tipologia, QStringLiteral(" Vite ")},
                        {Campo::Marca, QStringLiteral("Perché")},
                        {Campo::Fornitore, QStringLiteral("Rossi")},
                        {Campo::Giacenza, QStringLiteral("-3")},
                        {Campo::Costo, QStringLiteral("1,50")},
                        {Campo::Valore, QStringLiteral("123456789012345")},
                        {Campo::Collocazione, QStringLiteral("not printed")},
                    }));
    const QString line = TablePrintLine(table, 0);
    // The blanks that end these texts are part of the check: 28 characters of code and two blanks
    // fill columns 1 to 30, so Tipologia starts at 31.
    const struct
    {
        const char* text;
        int at;
    } pieces[] = {
        // clang-format off
        {"CODICE-MOLTO-LUNGO-012345678  ", 1}, // cut at 28
        {"Vite ", 31},                          // no-break spaces trimmed
        {"Perché ", 61},                        // widths count characters
        {"Rossi ", 93}, {"-3 ", 123}, {"1,50 ", 135},
        // clang-format on
    };
    for (const auto& p : pieces)
        EXPECT_EQ(line.indexOf(QString::fromUtf8(p.text)) + 1, p.at) << p.text;
    EXPECT_TRUE(line.endsWith(QStringLiteral("  123456789012345"))); // the value in full
    // Valore starts at column 149, so 148 characters come before it and its 15 digits make 163.
    EXPECT_EQ(line.size(), 148 + 15);
    EXPECT_FALSE(line.contains(QStringLiteral("not printed")));

    table.append(2, ArchiveBuilder::card({}));
    EXPECT_EQ(TablePrintLines(table), (QStringList{line, TablePrintLine(table, 1)}));
    // An empty card still prints the padded columns before Valore, and the empty value adds
    // nothing after them.
    EXPECT_EQ(TablePrintLine(table, 1), QString(148, u' '));
}

} // namespace
