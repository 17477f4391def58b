#include "app/helptexts.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpTexts, TitlesAndParagraphCounts)
{
    const struct
    {
        HelpTopic topic;
        const char* title;
        int paragraphs;
    } cases[] = {
        {OverviewHelp(), "Uno sguardo a Velmora.", 26},
        {RegisterHelp(), "Applicazione Schedario Articoli.", 14},
        {LabelSheetHelp(), "Applicazione Stampa etichette su fogli A4.", 4},
        {TableExportHelp(), "Esportazione archivio in Microsoft Excel", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.topic.title, QString::fromUtf8(c.title));
        EXPECT_EQ(c.topic.paragraphs.size(), c.paragraphs) << c.title;

        // One empty line between paragraphs, none before the first or after the last.
        const QString text = c.topic.Text();
        EXPECT_EQ(text.split(QStringLiteral("\r\n\r\n")), c.topic.paragraphs) << c.title;
        EXPECT_FALSE(text.startsWith(u'\r') || text.startsWith(u'\n')) << c.title;
        EXPECT_FALSE(text.endsWith(u'\r') || text.endsWith(u'\n')) << c.title;
        for (const QString& paragraph : c.topic.paragraphs) {
            EXPECT_FALSE(paragraph.trimmed().isEmpty()) << c.title;
            EXPECT_EQ(paragraph, paragraph.trimmed()) << paragraph.toStdString();
            EXPECT_FALSE(paragraph.contains(u'\r') || paragraph.contains(u'\n')) << paragraph.toStdString();
        }
    }
}

TEST(HelpTexts, OverviewPresentsTheApplicationsInTheirOrder)
{
    const QStringList overview = OverviewHelp().paragraphs;
    EXPECT_EQ(overview.mid(3, 14), RegisterHelp().paragraphs);
    EXPECT_EQ(overview.mid(17, 4), LabelSheetHelp().paragraphs);
    EXPECT_TRUE(overview[22].contains(QStringLiteral("rete locale")));
    EXPECT_TRUE(overview[23].contains(QStringLiteral("chiavetta USB")));
    EXPECT_TRUE(overview[24].contains(QStringLiteral("Cambia password")));
}

// What the register's help says of its boxes and buttons is what they do: the stock box takes
// typed digits, the folder button opens its small dialog first, and no signal is promised
// that the register does not give.
TEST(HelpTexts, RegisterHelpDescribesTheWindowAsItIs)
{
    const QString text = RegisterHelp().Text();
    const struct
    {
        const char* claim;
        bool made;
    } claims[] = {
        {"Non si scrive direttamente", false},        {"Si può scrivere direttamente nella casella", true},
        {"lo schedario lo segnala", false},           {"Il pulsante Cartella la apre direttamente", false},
        {"\"Apri cartella\" crea la cartella", true}, {"riquadro accanto", false},
    };
    for (const auto& c : claims)
        EXPECT_EQ(text.contains(QString::fromUtf8(c.claim)), c.made) << c.claim;
}

} // namespace
