/*
 * Checks how a run of labels is spread over sheets of twelve positions when printing starts at a
 * chosen position of the first sheet. PostoDi and FogliPer are tried on plain numbers;
 * LottoEtichette is then given articles, copies and a start, and the objects on each of its sheets
 * are looked up by name.
 */
#include "labels/lottoetichette.h"

#include <gtest/gtest.h>

namespace {

TEST(LottoEtichette, LabelsFollowEachOtherFromTheStartPosition)
{
    const struct
    {
        // The label index and the sheet count from 0, the start and the position on the sheet from
        // 1. Index 8 from start 5 skips 4 positions: 8 + 4 = 12, which is sheet 1, position 1.
        int indice, inizio;
        PostoEtichetta posto;
    } cases[] = {
        {0, 1, {0, 1}},  {11, 1, {0, 12}}, {12, 1, {1, 1}},  {0, 5, {0, 5}},
        {7, 5, {0, 12}}, {8, 5, {1, 1}},   {0, 12, {0, 12}}, {1, 12, {1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PostoDi(c.indice, c.inizio), c.posto) << c.indice << " from " << c.inizio;

    const struct
    {
        // Positions skipped before the start use up room too: 9 labels from 5 take 4 + 9 = 13
        // positions, so two sheets. No labels need no sheet.
        int etichette, inizio, fogli;
    } sheets[] = {{0, 1, 0}, {1, 1, 1}, {12, 1, 1}, {13, 1, 2}, {8, 5, 1}, {9, 5, 2}, {1200, 1, 100}, {1200, 2, 101}};
    for (const auto& c : sheets)
        EXPECT_EQ(FogliPer(c.etichette, c.inizio), c.fogli) << c.etichette << " from " << c.inizio;
}

TEST(LottoEtichette, EachArticleRepeatedThenBlankPositionsLeftOff)
{
    LottoEtichette lotto;
    for (int a = 0; a < 5; ++a) {
        Etichetta etichetta;
        // The blanks around the text are there to be trimmed: the sheet must show "ART-0".
        etichetta.righe[0] = QStringLiteral(" ART-%1 ").arg(a);
        // The third article has no description: lines only.
        if (a != 2)
            etichetta.simbolo = std::make_shared<const PrintedSymbol>();
        lotto.articoli.push_back(etichetta);
    }
    lotto.copie = 2;
    lotto.inizio = 11;
    ASSERT_EQ(lotto.etichette(), 10);
    ASSERT_EQ(lotto.fogli(), 2);

    // Sheet 1 holds positions 11, 12; sheet 2 positions 1 to 8.
    const QString expected[2][12] = {
        {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("ART-0"), QStringLiteral("ART-0")},
        {QStringLiteral("ART-1"), QStringLiteral("ART-1"), QStringLiteral("ART-2"), QStringLiteral("ART-2"),
         QStringLiteral("ART-3"), QStringLiteral("ART-3"), QStringLiteral("ART-4"), QStringLiteral("ART-4")},
    };
    for (int p = 0; p < 2; ++p) {
        const ReportTemplate sheet = lotto.foglio(p);
        // Objects on a finished sheet carry the suffix _E and their position; the names without it
        // must be gone.
        EXPECT_FALSE(sheet.find(QStringLiteral("txtDescrizione")));
        EXPECT_FALSE(sheet.find(QStringLiteral("Riquadro_Sopra")));
        for (int k = 1; k <= EtichettePerFoglio; ++k) {
            const ReportObject* line = sheet.find(QStringLiteral("txtRigo01_E%1").arg(k));
            const ReportObject* frame = sheet.find(QStringLiteral("bmpCodiceQR_E%1").arg(k));
            const ReportObject* cut = sheet.find(QStringLiteral("Taglio_E%1_Sopra").arg(k));
            const QString& want = expected[p][k - 1];
            if (want.isEmpty()) {
                EXPECT_FALSE(line || frame || cut) << "sheet " << p << " position " << k;
                continue;
            }
            ASSERT_TRUE(line && frame && cut) << "sheet " << p << " position " << k;
            EXPECT_EQ(line->text, want);
            const bool withoutDescription = want == QLatin1String("ART-2");
            // An article without a description keeps the frame object, but with no symbol and no
            // placeholder text in it.
            EXPECT_EQ(frame->symbol == nullptr, withoutDescription) << k;
            if (withoutDescription) {
                EXPECT_TRUE(frame->placeholder.isEmpty());
            }
        }
    }
}

} // namespace
