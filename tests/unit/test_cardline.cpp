/*
 * Checks the fixed-column text line built from an article card, the trimming applied to text, and
 * the sorting of such lines. Columns are measured in Unicode code points rather than QString
 * units, so the tests convert to UCS-4 before counting. Sorting is checked twice: on a small
 * hand-made list with known positions, and on random ASCII lists against a reference order built
 * with QCollator. In both, the position stored with each line tells identical texts apart.
 */
#include "platform/textrules.h"
#include "support/archivebuilder.h"
#include "views/cardline.h"
#include "views/cardlines.h"

#include <QCollator>
#include <gtest/gtest.h>
#include <random>

namespace {

// 1-based character positions where the literal labels begin, whatever the card.
constexpr int kTipo = 29, kMarca = 65, kGiacenza = 102, kCosto = 124, kValore = 145;

// Returns the 1-based code point position of the first match, or -1 when the label is absent.
// QString::indexOf would count UTF-16 units and come out one too high after an emoji.
int charPosition(const QString& line, const QString& label)
{
    const QList<uint> ucs = line.toUcs4();
    const QList<uint> wanted = label.toUcs4();
    // Adding on the left keeps the last window inside the line, and a label longer than the line
    // simply never enters the loop.
    for (qsizetype i = 0; i + wanted.size() <= ucs.size(); ++i) {
        if (std::equal(wanted.begin(), wanted.end(), ucs.begin() + i))
            return static_cast<int>(i) + 1;
    }
    return -1;
}

TEST(FormatCardLine, FieldsKeepTheirColumns)
{
    struct Row
    {
        const char* name;
        QString code, type, stock, value;
        QString expectedCodeColumn; // the first 28 characters
        QString expectedValue;
    };
    const QString nbsp(QChar(0x00A0));
    // Takes two QString units but one column: emoji + "A" is 2 characters, so 26 blanks fill the
    // 28.
    const QString emoji = QString::fromUcs4(U"\U0001F527");
    const Row rows[] = {
        {"short code padded", "ABC12", "Vite", "5", "1,00", "ABC12" + QString(23, u' '), "1,00"},
        {"long code cut", QString(30, u'X'), "Vite", "5", "1,00", QString(28, u'X'), "1,00"},
        {"accented letters count once", QStringLiteral("àèìòù"), "Vite", "5", "1,00",
         QStringLiteral("àèìòù") + QString(23, u' '), "1,00"},
        {"a character beyond the basic plane counts once", emoji + "A", "Vite", "5", "1,00",
         emoji + "A" + QString(26, u' '), "1,00"},
        {"no-break spaces, tabs and controls trimmed", nbsp + "\tK1\x01" + nbsp, "Vite", "5", " 2,50 ",
         "K1" + QString(26, u' '), "2,50"},
        {"empty fields", "", "", "", "", QString(28, u' '), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Marca and Costo are not set here, yet the labels after them must still stand in their
        // usual columns.
        const TSchedaArticolo card = ArchiveBuilder::card({{Campo::Codice, r.code},
                                                           {Campo::Tipologia, r.type},
                                                           {Campo::Giacenza, r.stock},
                                                           {Campo::Valore, r.value}});
        const QString line = FormatCardLine(card);
        const QList<uint> ucs = line.toUcs4();
        // QList<uint> and char32_t have the same width, which the cast relies on. The length 28 is
        // in code points, so a surrogate pair is never split.
        EXPECT_EQ(QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData()), 28), r.expectedCodeColumn);
        // Each position is the previous one plus label and field width: 28 + 1 = 29 for Tipo, 29 +
        // 8 + 28 = 65 for Marca, 65 + 9 + 28 = 102 for Giacenza, 102 + 12 + 10 = 124 for Costo,
        // 124 + 9 + 12 = 145 for Valore.
        EXPECT_EQ(charPosition(line, "  Tipo: "), kTipo);
        EXPECT_EQ(charPosition(line, "  Marca: "), kMarca);
        EXPECT_EQ(charPosition(line, "  Giacenza: "), kGiacenza);
        EXPECT_EQ(charPosition(line, "  Costo: "), kCosto);
        EXPECT_EQ(charPosition(line, "  Valore: "), kValore);
        // The value is the last field and gets no padding, so the line ends right after it.
        EXPECT_TRUE(line.endsWith("  Valore: " + r.expectedValue));
    }
}

TEST(FormatCardLine, WholeLine)
{
    const TSchedaArticolo card = ArchiveBuilder::card({{Campo::Codice, "VT-100"},
                                                       {Campo::Tipologia, "Vite autofilettante"},
                                                       {Campo::Marca, "Fischer"},
                                                       {Campo::Giacenza, "120"},
                                                       {Campo::Costo, "0,15"},
                                                       {Campo::Valore, "18,00"}});
    // leftJustified pads but does not cut by default, and it counts UTF-16 units; that is enough
    // for these short ASCII texts.
    const auto pad = [](const char* text, int width) { return QString::fromUtf8(text).leftJustified(width); };
    const QString expected = pad("VT-100", 28) + "  Tipo: " + pad("Vite autofilettante", 28) +
                             "  Marca: " + pad("Fischer", 28) + "  Giacenza: " + pad("120", 10) +
                             "  Costo: " + pad("0,15", 12) + "  Valore: 18,00";
    EXPECT_EQ(FormatCardLine(card).toStdString(), expected.toStdString());
}

TEST(TrimUnicode, RemovesBlanksControlsAndSpacesAtBothEnds)
{
    // Only the ends are trimmed, so the blank inside "a b" stays. U+0085 is a control character
    // and U+3000 a wide space; both must go, and a text made only of blanks becomes empty.
    const struct
    {
        QString in, out;
    } rows[] = {
        {"  a b  ", "a b"},
        {QString(QChar(0x00A0)) + "x" + QChar(0x202F), "x"},
        {QString(QChar(0x0085)) + "\r\nx\t" + QChar(0x3000), "x"},
        {QString(QChar(0x00A0)), ""},
        {"à", "à"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(TrimUnicode(r.in), r.out) << r.in.toStdString();
}

TEST(SortCardLines, AlphabeticalWithTiesByTextThenPosition)
{
    // Positions are the original places in the list. "ape" occurs at 3 and 5 so that the order of
    // identical texts can be seen.
    CardLines lines{{"b", 1}, {"Àrea", 2}, {"ape", 3}, {"B", 4}, {"ape", 5}, {"10", 6}, {"Ape", 7}};
    SortCardLines(lines, QLocale(QLocale::Italian, QLocale::Italy));
    QStringList texts;
    std::vector<int> positions;
    for (const auto& l : lines) {
        texts << l.text;
        positions.push_back(l.position);
    }
    // Accented letters sort with their base letter; lower case before upper case; identical
    // lines keep the order of their cards.
    EXPECT_EQ(texts, (QStringList{"10", "ape", "ape", "Ape", "Àrea", "b", "B"}));
    // Comparing texts alone would not notice the two "ape" lines swapped; 3 before 5 does.
    EXPECT_EQ(positions, (std::vector<int>{6, 3, 5, 7, 2, 1, 4}));
}

} // namespace

namespace {

TEST(SortCardLines, PlainAsciiListsFollowTheCollator)
{
    // Lists of plain ASCII lines take a quicker way; it must give the collator's own order.
    const QString alphabet = QStringLiteral(" -_.,;:!?'\"()[]{}@*/\\&#%`^+<=>|~$0123456789aAbBcCzZ");
    // A fixed seed, with plain remainders instead of a library distribution, gives the same lists
    // on every run and platform.
    std::mt19937 random(7);
    for (const QLocale& locale : {QLocale(QLocale::Italian, QLocale::Italy), QLocale(QLocale::English)}) {
        CardLines lines;
        for (int i = 0; i < 3000; ++i) {
            QString text;
            const int length = 1 + int(random() % 6);
            for (int k = 0; k < length; ++k)
                text += alphabet.at(qsizetype(random() % alphabet.size()));
            // Positions run from 1 without repeats, so comparing them later also catches identical
            // lines in the wrong order.
            lines.push_back({text, i + 1});
        }
        CardLines expected = lines;
        QCollator collator(locale);
        // The reference order has three levels: the collator first, then the code units of the
        // text where the collator sees no difference, and finally the insertion order, which
        // stable_sort keeps for identical texts.
        std::stable_sort(expected.begin(), expected.end(), [&](const CardLine& a, const CardLine& b) {
            if (const int c = collator.compare(a.text, b.text); c != 0)
                return c < 0;
            return a.text < b.text;
        });
        SortCardLines(lines, locale);
        for (std::size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(lines[i].position, expected[i].position)
                << i << ": " << lines[i].text.toStdString() << " / " << expected[i].text.toStdString();
    }
}

} // namespace
