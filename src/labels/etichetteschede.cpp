/*
 * Builds labels from archive cards: EtichetteDelleSchede reads the positions one by one and passes
 * each card to a single LabelMaker, whose map of symbols lasts for the whole call.
 */
#include "labels/etichetteschede.h"

#include "archive/archivio.h"
#include "ledger/committedarchive.h"
#include "platform/textrules.h"
#include "qr/codiceqrstampa.h"

#include <algorithm>

Etichetta LabelMaker::labelOf(const TSchedaArticolo& scheda)
{
    Etichetta etichetta;
    const Campo righe[] = {Campo::Rigo01, Campo::Rigo02, Campo::Rigo03, Campo::Rigo04, Campo::Rigo05, Campo::Rigo06};
    for (std::size_t n = 0; n < std::size(righe); ++n)
        etichetta.righe[n] = TrimBlanks(scheda.text(righe[n]));
    const QString descrizione = TrimBlanks(scheda.text(Campo::Descrizione));
    if (!descrizione.isEmpty()) {
        // This refers to the map's own entry, null on first use, so assigning it also stores the
        // symbol for later cards. The key is the trimmed text: "AB" and " AB " share an entry.
        PrintedSymbolPtr& simbolo = m_symbols[descrizione];
        if (!simbolo)
            simbolo = PrintedSymbolFor(descrizione);
        etichetta.simbolo = simbolo;
    }
    return etichetta;
}

std::vector<Etichetta> EtichetteDelleSchede(const QString& programFolder, const std::vector<int>& posizioni)
{
    std::vector<Etichetta> etichette;
    etichette.reserve(posizioni.size());
    LabelMaker maker;
    CommittedArchive archivio(programFolder);
    for (int posizione : posizioni)
        etichette.push_back(maker.labelOf(archivio.read(posizione)));
    return etichette;
}

int SenzaSimbolo(const std::vector<Etichetta>& etichette)
{
    return static_cast<int>(
        std::count_if(etichette.begin(), etichette.end(), [](const Etichetta& e) { return !e.simbolo; }));
}
