#include "cli/symbolfile.h"

#include "platform/colors.h"
#include "platform/textrules.h"
#include "qr/barcodeqr.h"

bool WriteLabelSymbolFile(const QString& description, const QString& path, QString* error)
{
    TBarcodeQR symbol;
    symbol.resize(124, 120);
    symbol.setStrictSize(false);
    symbol.setBackgroundColor(velmora::colors::InfoBk);
    symbol.setText(TrimBlanks(description));
    return symbol.WriteBitmapFile(path, error);
}
