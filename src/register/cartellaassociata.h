#pragma once
#include <QString>
#include <optional>

// The folder under the program folder that holds one documents folder per card.
QString CartelleAssociate(const QString& programFolder);

// The documents folder of the card at the given position ("Scheda_Articolo_7" for card 7).
// The position must be a whole number from 1 on, written with digits only (blanks around it
// are ignored); any other text names no folder, so that nothing but a card position can
// reach the path.
std::optional<QString> CartellaScheda(const QString& programFolder, const QString& posizione);
