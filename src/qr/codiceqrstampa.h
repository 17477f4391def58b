#pragma once
#include "platform/printedsymbol.h"

#include <QString>

struct AppContext;
class QWidget;
class TBarcodeQR;

// Program folder + "CodiceQR.bmp": the symbol file that the print-outs load.
QString QrBitmapPath(const QString& programFolder);

// Hands the description, trimmed of blanks, to the symbol control and writes its symbol at the
// control's own size to the program's symbol file. When the file cannot be written the user is
// told which file and why, and false is returned: no print-out may start then.
bool WriteQrBitmapForPrint(AppContext& ctx, QWidget* parent, TBarcodeQR& simbolo, const QString& descrizione);

// The symbol of a description (trimmed of blanks) as the windows print it: the modules their
// 124 × 120 symbol control holds, on its tooltip background. For print-outs made without a
// window: labels for many articles, the command line.
PrintedSymbolPtr PrintedSymbolFor(const QString& descrizione);
