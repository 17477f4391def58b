#pragma once
#include "platform/printedsymbol.h"
#include "report/reporttemplate.h"

#include <QString>
#include <array>

// What one label carries: six lines of plain text and the description put into its symbol.
struct EtichettaTesti
{
    std::array<QString, 6> righe;
    QString descrizione;
};

inline constexpr int EtichettePerFoglio = 12;

// The A4 sheet of twelve labels, as stored with the program.
ReportTemplate ModelloFoglioEtichette();

// Fills every label of the sheet: the symbol and the six lines, then the description under the
// labels. Texts are trimmed of blanks at both ends.
void CompilaFoglioEtichette(ReportTemplate& foglio, const EtichettaTesti& testi, const PrintedSymbolPtr& simbolo);

// Fills label k (1..12) with six lines (trimmed of blanks) and a symbol; with no symbol the
// frame stays empty.
void CompilaEtichetta(ReportTemplate& foglio, int k, const std::array<QString, 6>& righe,
                      const PrintedSymbolPtr& simbolo);

// Takes label k (1..12) off the sheet: its symbol frame, its lines and its cut lines, so that
// nothing is printed on that position of a sheet that is partly used or kept for later.
void TogliEtichetta(ReportTemplate& foglio, int k);

// Takes the description box under the labels off the sheet (a sheet of different articles has
// no single description).
void TogliDescrizione(ReportTemplate& foglio);
