#pragma once
#include "labels/foglioetichette.h"

#include <QString>
#include <array>
#include <vector>

// One label of a print: six lines and the symbol drawn left of them (none: no symbol).
struct Etichetta
{
    std::array<QString, 6> righe;
    PrintedSymbolPtr simbolo;
};

// Sheet (from 0) and position (1..12) of the label with index i (from 0) of a print that
// starts at position `inizio` of its first sheet.
struct PostoEtichetta
{
    int foglio = 0;
    int posizione = 1;
    bool operator==(const PostoEtichetta&) const = default;
};
PostoEtichetta PostoDi(int indice, int inizio);

// Sheets needed for that many labels from position `inizio`.
int FogliPer(int etichette, int inizio);

// A label for each of several articles, each repeated `copie` times one after the other, from
// position `inizio` of the first sheet on, filling as many sheets as needed. Positions before
// the first label and after the last one stay blank, so the rest of the sheet can be used later.
struct LottoEtichette
{
    std::vector<Etichetta> articoli;
    int copie = 1;
    int inizio = 1;

    int etichette() const { return static_cast<int>(articoli.size()) * copie; }
    int fogli() const { return FogliPer(etichette(), inizio); }

    // Sheet p (from 0), filled from the stored sheet template; it carries no description box.
    ReportTemplate foglio(int p) const;
};
