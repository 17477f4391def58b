/*
 * Holds the look shared by the printed symbols and applies it to a control, which re-encodes on
 * each real change.
 */
#include "qr/printsymbol.h"

#include "platform/colors.h"
#include "qr/barcodeqr.h"

QColor PrintSymbolBackground()
{
    return velmora::colors::InfoBk;
}

void SetUpPrintSymbol(TBarcodeQR& symbol)
{
    symbol.resize(kPrintSymbolWidth, kPrintSymbolHeight);
    symbol.setStrictSize(false);
    symbol.setBackgroundColor(PrintSymbolBackground());
}
