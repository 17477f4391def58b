#pragma once
#include "platform/printedsymbol.h"

#include <QColor>
#include <QRectF>

class QPainter;

// The colour of a 0xRRGGBB value, as symbols and report templates keep their colours.
QColor ColorFromRgb(unsigned value);

// Draws the symbol in a picture frame (in the painter's coordinates): its picture fitted into
// the frame keeping proportions from the top-left corner, filled with the background, and the
// dark modules on it. Every module covers the same whole number of device pixels (the largest
// that keeps the symbol inside its picture), whatever the painter's transform, so a printed
// symbol has clean, even modules; on a PDF they are vector squares.
void PaintPrintedSymbol(QPainter& painter, const QRectF& frame, const PrintedSymbol& symbol);
