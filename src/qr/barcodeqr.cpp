#include "qr/barcodeqr.h"

#include "qr/printedqr.h"

#include <span>

TBarcodeQR::TBarcodeQR(QWidget* parent) : TBarcodeCustomText(staticMetaObject.className(), parent)
{
    Regenerate();
}

void TBarcodeQR::setECCLevel(TBarcodeQR_ECCLevel value)
{
    if (value == eccLevel_)
        return;
    eccLevel_ = value;
    PropertyChanged();
}

void TBarcodeQR::Regenerate()
{
    symbol_.reset();
    if (TextUtf8().isEmpty())
        return;

    if (eccLevel_ < eBarcodeQR_ECCLevel_Auto || eccLevel_ > eBarcodeQR_ECCLevel_H)
        eccLevel_ = eBarcodeQR_ECCLevel_Auto;
    const QByteArray& text = TextUtf8();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                              static_cast<std::size_t>(text.size()));
    symbol_ = EncodeQrSymbol(bytes, static_cast<int>(eccLevel_));
    if (symbol_->Size == 0)
        failureText_ = QString::fromStdString(symbol_->ErrorText);
}
