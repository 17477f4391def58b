#include "qr/barcodeqr.h"

#include "qr/qrencoder.h"

#include <span>

namespace {

constexpr int kQuietZoneModules = 4;

} // namespace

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
    symbol_ = std::make_unique<TQrSymbolData>();
    symbol_->QuietZone = kQuietZoneModules;
    symbol_->EccOption = static_cast<int>(eccLevel_);

    const QByteArray& text = TextUtf8();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                              static_cast<std::size_t>(text.size()));
    if (EncodeQr(*symbol_, bytes) != kQrEncodeOk)
        failureText_ = QString::fromStdString(symbol_->ErrorText);
}
