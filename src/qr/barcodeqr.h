#pragma once

#include "qr/barcodecustomtext.h"

// Requested error correction level; Auto starts from L and raises it as far as the data allow.
enum TBarcodeQR_ECCLevel
{
    eBarcodeQR_ECCLevel_Auto,
    eBarcodeQR_ECCLevel_L,
    eBarcodeQR_ECCLevel_M,
    eBarcodeQR_ECCLevel_Q,
    eBarcodeQR_ECCLevel_H,
};

// The QR symbol control: encodes its text as soon as anything that affects the picture
// changes and paints the symbol at its top-left corner, quiet zone included.
class TBarcodeQR : public TBarcodeCustomText
{
    Q_OBJECT

public:
    explicit TBarcodeQR(QWidget* parent = nullptr);

    TBarcodeQR_ECCLevel ECCLevel() const { return m_eccLevel; }
    void setECCLevel(TBarcodeQR_ECCLevel value);

    void Regenerate() override;

private:
    TBarcodeQR_ECCLevel m_eccLevel = eBarcodeQR_ECCLevel_Auto;
};
