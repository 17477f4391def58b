#pragma once
#include "archive/schedaarticolo.h"

#include <QString>

// The fixed-width one-line summary of a card shown by the list windows: code, type and brand
// in 28 characters each, stock in 10, cost in 12, then the value. Each field is trimmed of
// blanks, control characters and spaces first; widths count characters, not bytes.
QString FormatCardLine(const TSchedaArticolo& card);
// Its two halves: code, type and brand; then stock, cost and value (of another card, perhaps).
QString FormatCardLineHead(const TSchedaArticolo& card);
void AppendCardLineFigures(QString& line, const TSchedaArticolo& card);

// Appends text cut or padded with spaces to exactly width characters (code points).
void AppendFitted(QString& out, QStringView text, int width);
