#pragma once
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

// Fills every label of the sheet: the symbol bitmap (when the file exists; otherwise the
// frame keeps its placeholder) and the six lines, then the description under the labels.
// Texts are trimmed of blanks at both ends.
void CompilaFoglioEtichette(ReportTemplate& foglio, const EtichettaTesti& testi, const QString& percorsoBitmap);
