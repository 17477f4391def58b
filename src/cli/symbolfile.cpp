/*
 * Tells in advance whether a description can become a QR symbol, by encoding it and discarding the
 * result.
 */
#include "cli/symbolfile.h"

#include "platform/textrules.h"
#include "qr/barcodeqr.h"
#include "qr/qrencoder.h"

#include <span>

bool SymbolFits(const QString& description)
{
    const QByteArray text = TrimBlanks(description).toUtf8();
    // An empty description counts as fitting and never reaches the encoder, so a card without one
    // can still be printed.
    if (text.isEmpty())
        return true;
    TQrSymbolData symbol;
    symbol.EccOption = static_cast<int>(eBarcodeQR_ECCLevel_Auto);
    return EncodeQr(symbol, std::span(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                      static_cast<std::size_t>(text.size()))) == kQrEncodeOk;
}

QString SymbolTooLongMessage()
{
    return QStringLiteral("il testo è troppo lungo per un simbolo QR con il livello di correzione scelto");
}
