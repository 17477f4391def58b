#pragma once
#include <QString>

// Writes the symbol of the description (trimmed of blanks) as the windows write it before a
// print: the program's 124 × 120 symbol control on its tooltip background. False, with the
// file and the reason, when the file cannot be written.
bool WriteLabelSymbolFile(const QString& description, const QString& path, QString* error);

// Whether the description (trimmed of blanks) fits in a symbol at the automatic level.
bool SymbolFits(const QString& description);

// What the command line says of a text too long for a symbol.
QString SymbolTooLongMessage();
