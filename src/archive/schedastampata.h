#pragma once
#include "archive/schedaarticolo.h"
#include "report/reporttemplate.h"

#include <QString>
#include <array>

// The 23 fields printed on the article card, in the order the card is filled; the
// minimum-stock level is not on it.
inline constexpr std::array<Campo, 23> CampiStampati{
    Campo::Codice, Campo::Tipologia, Campo::Marca,  Campo::Collocazione, Campo::Fornitore, Campo::CodFisc,
    Campo::Iva,    Campo::Tel,       Campo::Cel,    Campo::Email,        Campo::Pec,       Campo::Giacenza,
    Campo::UM,     Campo::Costo,     Campo::Valore, Campo::Descrizione,  Campo::Rigo01,    Campo::Rigo02,
    Campo::Rigo03, Campo::Rigo04,    Campo::Rigo05, Campo::Rigo06,       Campo::Note};

// The texts of those fields, one per entry of CampiStampati.
using TestiScheda = std::array<QString, CampiStampati.size()>;

// The texts of a card of the archive, as the register shows them.
TestiScheda TestiDaScheda(const TSchedaArticolo& scheda);

// The article card page, as stored with the program.
ReportTemplate ModelloSchedaArticolo();

// Puts each text, trimmed of blanks at both ends, into the template object named after the
// register's box, and the symbol into bmpCodiceQR (without one the blank placeholder stays).
void CompilaSchedaArticolo(ReportTemplate& modello, const TestiScheda& testi, const PrintedSymbolPtr& simbolo);
