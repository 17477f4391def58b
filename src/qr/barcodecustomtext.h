#pragma once

#include "qr/barcodecustombase.h"

#include <QByteArray>
#include <QString>

// A symbol control that encodes a text, held as UTF-8 bytes.
class TBarcodeCustomText : public TBarcodeCustomBase
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)

public:
    QString Text() const { return QString::fromUtf8(m_text); }
    const QByteArray& textUtf8() const { return m_text; }
    // Nothing happens when the UTF-8 bytes equal the current ones.
    void setText(const QString& value) { setTextUtf8(value.toUtf8()); }
    void setTextUtf8(const QByteArray& value);

protected:
    // `className` is the initial text: the name of the concrete control's class.
    TBarcodeCustomText(const char* className, QWidget* parent);

private:
    QByteArray m_text;
};
