#pragma once
#include "archive/schedaarticolo.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The columns of the CSV files the program writes and reads: the 23 columns of the article
// table, in its order and with its titles, then the warning level, which the table does not
// show but a card holds.
inline constexpr int CsvColumnCount = 24;
const std::array<Campo, CsvColumnCount>& CsvColumnFields();

// The title of a field's column ("Codice articolo", "Partita IVA", ..., "Avviso sottoscorta").
QString CsvColumnTitle(Campo field);

// The field a column title names: the titles above and their usual short forms ("Codice",
// "IVA", "CF", ...), ignoring case, accents, full stops, a final colon and the blanks around
// and between words. nullopt for any other title.
std::optional<Campo> MatchColumnTitle(QStringView title);
