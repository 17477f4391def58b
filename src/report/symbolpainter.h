#pragma once
#include "platform/printedsymbol.h"

#include <QRectF>

class QPainter;

// Draws the symbol in a picture frame (in the painter's coordinates): its picture fitted into
// the frame keeping proportions from the top-left corner, filled with the background, and the
// dark modules on it. Every module covers the same whole number of device pixels (the largest
// that keeps the symbol inside its picture), whatever the painter's transform, so a printed
// symbol has clean, even modules; on a PDF they are vector squares.
void PaintPrintedSymbol(QPainter& painter, const QRectF& frame, const PrintedSymbol& symbol);
