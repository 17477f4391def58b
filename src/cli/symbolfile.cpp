#include "cli/symbolfile.h"

#include "platform/colors.h"
#include "platform/textrules.h"
#include "qr/barcodeqr.h"
#include "qr/qrencoder.h"

#include <span>

bool WriteLabelSymbolFile(const QString& description, const QString& path, QString* error)
{
    TBarcodeQR symbol;
    symbol.resize(124, 120);
    symbol.setStrictSize(false);
    symbol.setBackgroundColor(velmora::colors::InfoBk);
    symbol.setText(TrimBlanks(description));
    return symbol.WriteBitmapFile(path, error);
}

bool SymbolFits(const QString& description)
{
    const QByteArray text = TrimBlanks(description).toUtf8();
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
