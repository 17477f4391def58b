/*
 * Checks the lists built from a card archive (inventory, below minimum, label import, search) with
 * the matching, total format and warning texts that go with them. Tests that need an archive write
 * one with ArchiveBuilder into a temporary folder, pass that folder to a list builder, then read
 * back the lines, positions and counters. A line's position is the card's place in the archive,
 * counted from 1 in the order of the add calls, so it can differ from the line's place in a sorted
 * list. Matching and the minimum comparison are also tried on single cards built in memory, with
 * no file.
 */
#include "archive/archivio.h"
#include "labels/labelimport.h"
#include "support/archivebuilder.h"
#include "views/belowminimum.h"
#include "views/inventory.h"
#include "views/searchcriteria.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The closing slash is needed because names are appended straight to the result, as in
// folderOf(dir) + "non-esiste/", and QTemporaryDir::path() does not end in one.
QString folderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

// Puts each text in the slot its field has in CampiRicerca, so the pairs can come in any order.
// Fields left out keep their initial text, and a field given twice keeps the last one.
SearchCriteria criteria(std::initializer_list<std::pair<Campo, QString>> filled)
{
    SearchCriteria c;
    for (const auto& [field, text] : filled) {
        // The field must be in CampiRicerca: for any other, find returns end() and the index would
        // be the length of the array, not the place of a field.
        const auto it = std::find(CampiRicerca.begin(), CampiRicerca.end(), field);
        c[static_cast<std::size_t>(it - CampiRicerca.begin())] = text;
    }
    return c;
}

// A list built from an archive that cannot be read is a failure, never an empty list: the
// inventory would show a total of 0,00 and the below-minimum list no card to reorder.
TEST(ListSummaries, AnArchiveThatCannotBeReadIsAFailureNotAnEmptyList)
{
    QTemporaryDir dir;
    // The archive's path exists but cannot be opened as a file. That differs from a folder with no
    // archive in it, which the inventory reads as empty.
    ASSERT_TRUE(QDir().mkpath(PercorsoArchivio(folderOf(dir)))); // a folder where the archive should be
    const struct
    {
        const char* name;
        // Returning void lets builders with different result types share one table; the list
        // itself is dropped, as only the exception counts here.
        std::function<void()> build;
    } lists[] = {
        {"inventory", [&] { BuildInventory(folderOf(dir)); }},
        {"below minimum", [&] { BuildBelowMinimumList(folderOf(dir)); }},
        {"label import", [&] { BuildImportList(folderOf(dir)); }},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        EXPECT_THROW(list.build(), ArchivioError);
    }
}

// A card matches when each criterion that is not blank is found inside its own field, with case
// ignored for ASCII letters only: "abc" finds "ABC1", but "àbc" does not find "ÀBC". Blanks matter
// inside a criterion that also has other text, so " 12" does not find "A12".
TEST(CardMatcher, CriteriaAreAndedSubstringsWithAsciiCaseFolding)
{
    struct Row
    {
        const char* name;
        SearchCriteria criteria;
        ArchiveBuilder::Fields card;
        // How many criteria hold more than blanks. With notes "   " and code "abc" it is 1, and a
        // card with code "zzz" is refused even though its notes contain three blanks.
        int filled;
        bool matches;
    };
    const Row rows[] = {
        // clang-format off
        {"no criteria: every card", criteria({}), {{Campo::Codice, "X"}}, 0, true},
        {"ASCII folding, upper in field", criteria({{Campo::Codice, "abc"}}), {{Campo::Codice, "ABC1"}}, 1, true},
        {"substring inside", criteria({{Campo::Codice, "abc"}}), {{Campo::Codice, "xabcx"}}, 1, true},
        {"ASCII folding, upper in criterion", criteria({{Campo::Codice, "ABC"}}), {{Campo::Codice, "xabc"}}, 1, true},
        {"accented letters are not folded", criteria({{Campo::Codice, "àbc"}}), {{Campo::Codice, "ÀBC"}}, 1, false},
        {"accented letters equal", criteria({{Campo::Codice, "àbc"}}), {{Campo::Codice, "xàBC"}}, 1, true},
        {"both criteria hold", criteria({{Campo::Fornitore, "ross"}, {Campo::Tipologia, "vite"}}),
         {{Campo::Fornitore, "Ferramenta Rossi"}, {Campo::Tipologia, "Vite M4"}}, 2, true},
        {"one of two fails", criteria({{Campo::Fornitore, "ross"}, {Campo::Tipologia, "vite"}}),
         {{Campo::Fornitore, "Ferramenta Rossi"}, {Campo::Tipologia, "Dado M4"}}, 2, false},
        {"criterion tested in its own field only", criteria({{Campo::Marca, "bosch"}}),
         {{Campo::Codice, "bosch"}, {Campo::Marca, "Makita"}}, 1, false},
        {"words must be consecutive", criteria({{Campo::Descrizione, "trapano rosso"}}),
         // clang-format on
         {{Campo::Descrizione, "trapano grande rosso"}},
         1,
         false},
        {"criterion taken as typed, with its blanks",
         criteria({{Campo::Codice, " 12"}}),
         {{Campo::Codice, "A12"}},
         1,
         false},
        {"blank criterion is ignored, not a hit",
         criteria({{Campo::Note, "   "}, {Campo::Codice, "abc"}}),
         {{Campo::Codice, "zzz"}, {Campo::Note, "a   b"}},
         1,
         false},
        {"blank criterion alone lists every card", criteria({{Campo::Note, "   "}}), {{Campo::Codice, "X"}}, 0, true},
        {"every one of the nine fields",
         criteria({{Campo::Codice, "c"},
                   {Campo::Tipologia, "t"},
                   {Campo::Marca, "m"},
                   {Campo::Fornitore, "f"},
                   {Campo::CodFisc, "rss"},
                   {Campo::Iva, "012"},
                   {Campo::Descrizione, "d"},
                   {Campo::Collocazione, "s"},
                   {Campo::Note, "n"}}),
         {{Campo::Codice, "C"},
          {Campo::Tipologia, "T"},
          {Campo::Marca, "M"},
          {Campo::Fornitore, "F"},
          {Campo::CodFisc, "RSS"},
          {Campo::Iva, "0123"},
          {Campo::Descrizione, "D"},
          {Campo::Collocazione, "S"},
          {Campo::Note, "N"}},
         9,
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const CardMatcher matcher(r.criteria);
        EXPECT_EQ(matcher.filled(), r.filled);
        EXPECT_EQ(matcher.matches(ArchiveBuilder::card(r.card)), r.matches);
    }
}

// "ROSS" finds "Rossi" and "rossini" but not "Bianchi". The lines come back sorted by code, M-3
// before Z-2, while their positions stay those of the archive, 3 and 1.
TEST(SearchArchive, ListsMatchesSortedWithPositionsAndFailsWhenUnreadable)
{
    QTemporaryDir dir;
    ArchiveBuilder()
        .add({{Campo::Codice, "Z-2"}, {Campo::Fornitore, "Rossi"}})
        .add({{Campo::Codice, "A-1"}, {Campo::Fornitore, "Bianchi"}})
        .add({{Campo::Codice, "M-3"}, {Campo::Fornitore, "rossini"}})
        .write(folderOf(dir));
    const CardLines lines = SearchArchive(folderOf(dir), CardMatcher(criteria({{Campo::Fornitore, "ROSS"}})));
    // Must stop the test on a wrong size, because the lines below are read by index.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].text.startsWith("M-3"));
    EXPECT_EQ(lines[0].position, 3);
    EXPECT_TRUE(lines[1].text.startsWith("Z-2"));
    EXPECT_EQ(lines[1].position, 1);

    // With no criteria the matcher accepts every card, so the exception can come only from the
    // folder that does not exist.
    const QString missingFolder = folderOf(dir) + "non-esiste/";
    EXPECT_THROW(SearchArchive(missingFolder, CardMatcher(criteria({}))), ArchivioError);
}

// The total is rounded to four decimals, then filled up to at least two: 2.00004 becomes "2,00",
// 10.3 becomes "10,30" and 12.345 keeps its three. Totals in exponent form, such as "1E15", get no
// added zeros.
TEST(FormatInventoryTotal, FourDecimalsAtLeastTwo)
{
    const struct
    {
        double total;
        const char* text;
    } rows[] = {
        {0, "0,00"},     {1234.5, "1234,50"}, {0.1 + 0.2, "0,30"}, {7, "7,00"},    {12.345, "12,345"},
        {10.3, "10,30"}, {2.00004, "2,00"},   {-3.5, "-3,50"},     {1e15, "1E15"}, {1.5e307, "1,5E307"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FormatInventoryTotal(r.total), QString::fromUtf8(r.text)) << r.total;
}

// The total and the list follow different rules. A card with a blank code adds its value but gets
// no line, so 1,00 and 5,00 make 6,00 with only "A" listed. A card whose value cannot be read
// keeps its line but adds nothing.
TEST(BuildInventory, TotalCoversEveryCardAndSkipsUnreadableValues)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<QString, QString>> cards; // code, value
        QString total;
        // Cards whose value was left out of the total. An empty value counts here too and is not
        // taken as zero: "", "1.5" and "abc" make 3. So does a value that would take the sum past
        // the range of a double: 1E308 plus 1E308 would be infinite, so the second is left out and
        // the count is 1.
        int unreadable;
        QStringList listedCodes;
    };
    const Row rows[] = {
        // clang-format off
        {"empty archive", {}, "0,00", 0, {}},
        {"three values", {{"A", "10,00"}, {"B", "0,10"}, {"C", "0,20"}}, "10,30", 0, {"A", "B", "C"}},
        {"blank code counted, not listed", {{"A", "1,00"}, {"  ", "5,00"}}, "6,00", 0, {"A"}},
        {"one value", {{"A", "1234,5"}}, "1234,50", 0, {"A"}},
        {"total beyond a double", {{"A", "1E308"}, {"B", "1E308"}, {"C", "1,00"}}, "1E308", 1, {"A", "B", "C"}},
        // clang-format on
        {"unreadable values do not end the list",
         {{"A", "10,00"}, {"B", ""}, {"C", "0,30"}, {"D", "1.5"}, {"E", "abc"}},
         "10,30",
         3,
         {"A", "B", "C", "D", "E"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new folder for each row, so that no row reads the cards of the one before.
        QTemporaryDir dir;
        ArchiveBuilder builder;
        for (const auto& [code, value] : r.cards)
            builder.add({{Campo::Codice, code}, {Campo::Valore, value}});
        builder.write(folderOf(dir));
        const InventorySummary summary = BuildInventory(folderOf(dir));
        EXPECT_EQ(FormatInventoryTotal(summary.total), r.total);
        EXPECT_EQ(summary.unreadableValues, r.unreadable);
        QStringList codes;
        // The code is taken from the first 28 characters of the line, without the blanks that fill
        // the column.
        for (const auto& line : summary.lines)
            codes << line.text.left(28).trimmed();
        EXPECT_EQ(codes, r.listedCodes);
    }
    // The wording changes between one card and several, so both forms are checked.
    EXPECT_EQ(IncompleteInventoryText(3),
              QStringLiteral("Attenzione: per 3 schede il valore non è un numero valido e non è compreso nel totale."));
    EXPECT_EQ(IncompleteInventoryText(1),
              QStringLiteral("Attenzione: per 1 scheda il valore non è un numero valido e non è compreso nel totale."));
}

// Reading never creates the archive: a folder without one lists nothing.
TEST(BuildInventory, MissingArchiveIsEmptyAndNotCreated)
{
    QTemporaryDir dir;
    const InventorySummary summary = BuildInventory(folderOf(dir));
    EXPECT_TRUE(summary.lines.empty());
    EXPECT_EQ(FormatInventoryTotal(summary.total), "0,00");
    // Checked after BuildInventory has run, since a file left behind by the reading is what this
    // looks for.
    EXPECT_FALSE(QFile::exists(PercorsoArchivio(folderOf(dir))));
}

// A card is listed when its stock is equal to or below its warning level. "10" against "9" shows
// that numbers are compared, since as text "10" would come first; "2,5" and "2,50" are equal. If
// either text is blank or not a number, the card is not listed.
TEST(BelowMinimum, AtOrBelowComparedAsNumbers)
{
    const struct
    {
        const char* stock;
        const char* warning;
        bool listed;
    } rows[] = {
        // clang-format off
        {"3", "5", true}, {"5", "5", true}, {"6", "5", false}, {"0", "0", true},
        {"2,5", "2,50", true}, {"10", "9", false}, {"-2", "0", true}, {" 4 ", "4", true},
        {"", "5", false}, {"5", "", false}, {"1.5", "5", false}, {"tre", "5", false},
        // clang-format on
    };
    for (const auto& r : rows) {
        const TSchedaArticolo card = ArchiveBuilder::card(
            {{Campo::Giacenza, QString::fromUtf8(r.stock)}, {Campo::Avviso, QString::fromUtf8(r.warning)}});
        EXPECT_EQ(IsBelowMinimum(card), r.listed) << r.stock << " / " << r.warning;
    }
}

// Cards 1 (1 against 5) and 3 (0 against 0) are listed. B has a blank warning level and C a stock
// of "dieci", so neither can be judged: both are counted in unjudged, and reading goes on after
// them.
TEST(BelowMinimum, UnreadableCardsAreSkippedCountedAndTheRestExamined)
{
    QTemporaryDir dir;
    ArchiveBuilder()
        .add({{Campo::Codice, "A"}, {Campo::Giacenza, "1"}, {Campo::Avviso, "5"}})
        .add({{Campo::Codice, "B"}, {Campo::Giacenza, "1"}, {Campo::Avviso, ""}})
        .add({{Campo::Codice, ""}, {Campo::Giacenza, "0"}, {Campo::Avviso, "0"}})
        .add({{Campo::Codice, "C"}, {Campo::Giacenza, "dieci"}, {Campo::Avviso, "20"}})
        .write(folderOf(dir));
    const BelowMinimumList list = BuildBelowMinimumList(folderOf(dir));
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].position, 3); // a blank code is listed too, and sorts first
    EXPECT_EQ(list.lines[1].position, 1);
    EXPECT_EQ(list.unjudged, 2);

    EXPECT_EQ(UnjudgedCardsText(2), QStringLiteral("Attenzione: per 2 schede la giacenza o il livello di avviso non è "
                                                   "un numero valido e le schede non sono comprese nell'elenco."));
    EXPECT_EQ(UnjudgedCardsText(1), QStringLiteral("Attenzione: per 1 scheda la giacenza o il livello di avviso non è "
                                                   "un numero valido e la scheda non è compresa nell'elenco."));
}

// A description made only of blanks or tabs counts as missing, while " x " is enough to be listed.
// Positions are not renumbered after the skipped cards: the second line still points to card 4.
TEST(LabelImport, OnlyCardsWithADescription)
{
    QTemporaryDir dir;
    ArchiveBuilder()
        .add({{Campo::Codice, "A"}, {Campo::Descrizione, "Trapano"}})
        .add({{Campo::Codice, "B"}, {Campo::Descrizione, ""}})
        .add({{Campo::Codice, "C"}, {Campo::Descrizione, " \t "}})
        .add({{Campo::Codice, "D"}, {Campo::Descrizione, " x "}})
        .write(folderOf(dir));
    const CardLines lines = BuildImportList(folderOf(dir));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].position, 1);
    EXPECT_EQ(lines[1].position, 4);
}

} // namespace
