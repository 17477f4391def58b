/*
 * Turns the control's text into a QR symbol record, made anew on each rebuild. The level setter
 * reaches Regenerate through propertyChanged; the constructor calls it directly, so a new control
 * already holds a symbol.
 */
#include "qr/barcodeqr.h"

#include "qr/printedqr.h"

#include <span>

TBarcodeQR::TBarcodeQR(QWidget* parent) : TBarcodeCustomText(staticMetaObject.className(), parent)
{
    // This class's own symbol, named as such: no derived class exists yet during construction.
    TBarcodeQR::Regenerate();
}

void TBarcodeQR::setECCLevel(TBarcodeQR_ECCLevel value)
{
    if (value == m_eccLevel)
        return;
    m_eccLevel = value;
    propertyChanged();
}

void TBarcodeQR::Regenerate()
{
    // Dropping the record drops its bars too; an empty text leaves no record, and only the
    // background is painted.
    m_symbol.reset();
    if (textUtf8().isEmpty())
        return;

    if (m_eccLevel < eBarcodeQR_ECCLevel_Auto || m_eccLevel > eBarcodeQR_ECCLevel_H)
        m_eccLevel = eBarcodeQR_ECCLevel_Auto;
    const QByteArray& text = textUtf8();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                              static_cast<std::size_t>(text.size()));
    m_symbol = EncodeQrSymbol(bytes, static_cast<int>(m_eccLevel));
    if (m_symbol->Size == 0)
        m_failureText = QString::fromStdString(m_symbol->ErrorText);
}
