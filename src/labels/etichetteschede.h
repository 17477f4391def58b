#pragma once
#include "archive/schedaarticolo.h"
#include "labels/lottoetichette.h"

#include <QHash>
#include <vector>

// Makes the label of one card after another, wherever the cards are read from: its six label
// lines and the symbol of its description (none for an empty one); cards with the same
// description share one symbol.
class LabelMaker
{
public:
    Etichetta labelOf(const TSchedaArticolo& scheda);

private:
    QHash<QString, PrintedSymbolPtr> m_symbols; // by description
};

// The label of each card at the given 1-based positions, in that order (see LabelMaker). An
// archive failure throws ArchivioError.
std::vector<Etichetta> EtichetteDelleSchede(const QString& programFolder, const std::vector<int>& posizioni);

// How many of the labels have no symbol.
int SenzaSimbolo(const std::vector<Etichetta>& etichette);
