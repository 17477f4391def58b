/*
 * Keeps the text of a symbol control and triggers re-encoding only when its bytes change.
 */
#include "qr/barcodecustomtext.h"

TBarcodeCustomText::TBarcodeCustomText(const char* className, QWidget* parent)
    : TBarcodeCustomBase(parent), m_text(className)
{}

void TBarcodeCustomText::setTextUtf8(const QByteArray& value)
{
    if (value == m_text)
        return;
    m_text = value;
    propertyChanged();
}
