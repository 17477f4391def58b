#pragma once
#include <QColor>

class TBarcodeQR;

// The symbol of the print-outs, as the register and the label window show it: 124 × 120 pixels,
// the modules fitted to the box rather than whole pixels each, on the tooltip yellow.
inline constexpr int kPrintSymbolWidth = 124;
inline constexpr int kPrintSymbolHeight = 120;
QColor PrintSymbolBackground();

// Gives a symbol control that size, fitting and background.
void SetUpPrintSymbol(TBarcodeQR& symbol);
