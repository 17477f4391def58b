#include "qr/barcodecustomtext.h"

TBarcodeCustomText::TBarcodeCustomText(const char* className, QWidget* parent)
    : TBarcodeCustomBase(parent), text_(className)
{}

void TBarcodeCustomText::setTextUtf8(const QByteArray& value)
{
    if (value == text_)
        return;
    text_ = value;
    PropertyChanged();
}
