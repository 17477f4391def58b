/*
 * Writes the QR symbol of a description to one fixed bitmap in the program folder, so each print
 * replaces the image before it; a failed write warns the user and returns false.
 */
#include "archive/codiceqrstampa.h"

#include "platform/appcontext.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "qr/barcodeqr.h"

QString PercorsoCodiceQR(const QString& programFolder)
{
    // No separator is added here, so programFolder has to end with one.
    return programFolder + QStringLiteral("CodiceQR.bmp");
}

bool ScriviCodiceQRPerStampa(AppContext& ctx, QWidget* parent, TBarcodeQR& simbolo, const QString& descrizione)
{
    simbolo.setText(TrimBlanks(descrizione));
    QString error;
    if (simbolo.WriteBitmapFile(PercorsoCodiceQR(ctx.programFolder), &error))
        return true;
    ctx.messages->warning(
        parent, QStringLiteral("Stampa non eseguita"),
        QStringLiteral("Impossibile scrivere l'immagine del codice QR da stampare.\n\n%1").arg(error));
    return false;
}
