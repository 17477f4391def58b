#pragma once
#include <QByteArray>

struct StocktakeReview;

// A count's cards with expected stock, counted figure, difference and its value, as a CSV file
// that Italian spreadsheets open as it is (UTF-8 with a byte order mark, ";", comma decimals);
// a card not counted has an empty "Contati" cell. A card's text that a spreadsheet would run as
// a formula goes after an apostrophe, as in the CSV export.
QByteArray StocktakeCsv(const StocktakeReview& review);
