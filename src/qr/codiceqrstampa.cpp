/*
 * Prepares the QR symbol of a description for printing, by two routes. With a control at hand, the
 * text goes into it and the control writes the bitmap file; without one, the text is encoded
 * directly into a PrintedSymbol and no file is involved. Both trim blanks first.
 */
#include "qr/codiceqrstampa.h"

#include "platform/appcontext.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "qr/barcodeqr.h"
#include "qr/printedqr.h"
#include "qr/printsymbol.h"

QString QrBitmapPath(const QString& programFolder)
{
    // The folder must already end with a separator, as none is added.
    return programFolder + QStringLiteral("CodiceQR.bmp");
}

bool WriteQrBitmapForPrint(AppContext& ctx, QWidget* parent, TBarcodeQR& simbolo, const QString& descrizione)
{
    simbolo.setText(TrimBlanks(descrizione));
    QString error;
    if (simbolo.WriteBitmapFile(QrBitmapPath(ctx.programFolder), &error))
        return true;
    ctx.messages->warning(
        parent, QStringLiteral("Stampa non eseguita"),
        QStringLiteral("Impossibile scrivere l'immagine del codice QR da stampare.\n\n%1").arg(error));
    return false;
}

PrintedSymbolPtr PrintedSymbolFor(const QString& descrizione)
{
    const QByteArray text = TrimBlanks(descrizione).toUtf8();
    // An empty text gets no record, which prints as background only.
    const std::unique_ptr<TQrSymbolData> symbol =
        text.isEmpty()
            ? nullptr
            : EncodeQrSymbol(
                  {reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<std::size_t>(text.size())}, 0);
    return MakePrintedSymbol(symbol.get(), PrintSymbolBackground().rgb() & 0xFFFFFFu, 0x000000, kPrintSymbolWidth,
                             kPrintSymbolHeight);
}
