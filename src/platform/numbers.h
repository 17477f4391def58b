#pragma once
#include <QString>
#include <optional>

// Number <-> text conversions of the program: comma as decimal separator, no thousands
// separator, independent of the system locale.

// Rounds x to n decimals, an exact half going away from minus infinity, judged on the exact
// floating-point value of x (never on a product already rounded to double).
double Arrotonda(double x, int n);

// General form with up to 15 significant digits and no trailing zeros; exponent notation
// ("1E15", "1E-5") for magnitudes of 1e15 or more and non-zero magnitudes below 1e-4.
QString NumberToText(double value);

// An amount as text: a number from NumberToText with at least two decimals ("5" -> "5,00",
// "12,5" -> "12,50"). Exponent notation ("1E15") is kept as it is, so the text reads back.
QString WithTwoDecimals(QString text);

// Optional sign, digits with at most one comma, optional exponent; blanks at both ends are
// ignored. Anything else (a full stop, a second comma, the empty text) fails.
std::optional<double> TextToNumber(const QString& text);
