#pragma once
#include <QString>

// Whether the description (trimmed of blanks) fits in a symbol at the automatic level.
bool SymbolFits(const QString& description);

// What the command line says of a text too long for a symbol.
QString SymbolTooLongMessage();
