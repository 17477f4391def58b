/*
 * Lays labels out on sheets by treating the positions of successive sheets as one row of slots.
 */
#include "labels/lottoetichette.h"

// From position 5, index 0 is slot 4: sheet 0, position 5. Index 8 is slot 12: sheet 1, position
// 1.
PostoEtichetta PostoDi(int indice, int inizio)
{
    const int slot = indice + inizio - 1;
    return {slot / EtichettePerFoglio, slot % EtichettePerFoglio + 1};
}

int FogliPer(int etichette, int inizio)
{
    return etichette <= 0 ? 0 : PostoDi(etichette - 1, inizio).foglio + 1;
}

ReportTemplate LottoEtichette::foglio(int p) const
{
    ReportTemplate sheet = ModelloFoglioEtichette();
    TogliDescrizione(sheet);
    for (int k = 1; k <= EtichettePerFoglio; ++k) {
        const int indice = p * EtichettePerFoglio + k - inizio;
        // With copie at 0 no index passes this check, so the division by copie is not reached.
        if (indice < 0 || indice >= etichette()) {
            TogliEtichetta(sheet, k);
            continue;
        }
        const Etichetta& etichetta = articoli[static_cast<std::size_t>(indice / copie)];
        CompilaEtichetta(sheet, k, etichetta.righe, etichetta.simbolo);
    }
    return sheet;
}
