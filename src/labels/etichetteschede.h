#pragma once
#include "labels/lottoetichette.h"

#include <vector>

// The label of each card at the given 1-based positions, in that order: its six label lines and
// the symbol of its description; a card whose description is empty gets no symbol. Cards with
// the same description share one symbol. An archive failure throws ArchivioError.
std::vector<Etichetta> EtichetteDelleSchede(const QString& programFolder, const std::vector<int>& posizioni);

// How many of the labels have no symbol.
int SenzaSimbolo(const std::vector<Etichetta>& etichette);
