/*
 * Paints an encoded symbol in a widget and writes the same picture to a file. A property change or
 * a resize calls the subclass's Regenerate; the next DrawSymbol builds the bars for its rectangle
 * and keeps them in the symbol record for later paints. Because the bars fit one size, drawing at
 * another needs a Regenerate first. Screen and bitmap share DrawSymbol, while print-outs get
 * modules and colours through symbolForPrint.
 */
#include "qr/barcodecustombase.h"

#include "qr/bmpfile.h"
#include "qr/printedqr.h"
#include "qr/qrbars.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kInitialSide = 88;

Rgb ToRgb(QRgb pixel)
{
    return {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
            static_cast<std::uint8_t>(qBlue(pixel))};
}

} // namespace

TBarcodeCustomBase::TBarcodeCustomBase(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every paint covers the whole control
    setGeometry(0, 0, kInitialSide, kInitialSide);
}

TBarcodeCustomBase::~TBarcodeCustomBase() = default;

void TBarcodeCustomBase::propertyChanged()
{
    Regenerate();
    update();
}

void TBarcodeCustomBase::setStrictSize(bool value)
{
    if (value == m_strictSize)
        return;
    m_strictSize = value;
    propertyChanged();
}

void TBarcodeCustomBase::setBackgroundColor(const QColor& value)
{
    if (value == m_backgroundColor)
        return;
    m_backgroundColor = value;
    propertyChanged();
}

void TBarcodeCustomBase::setForegroundColor(const QColor& value)
{
    if (value == m_foregroundColor)
        return;
    m_foregroundColor = value;
    propertyChanged();
}

void TBarcodeCustomBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bars were scaled for the old size and would be reused as they are, so the symbol is
    // rebuilt.
    Regenerate();
}

void TBarcodeCustomBase::paintEvent(QPaintEvent*)
{
    // A nested paint returns at once instead of opening a second painter on the widget.
    if (m_painting)
        return;
    m_painting = true;
    QPainter painter(this);
    DrawSymbol(painter, rect());
    m_painting = false;
}

void TBarcodeCustomBase::DrawSymbol(QPainter& painter, const QRect& rect)
{
    if (!painter.isActive())
        return;
    if (!m_symbol) {
        painter.fillRect(rect, m_backgroundColor);
        return;
    }
    // QRect's right() is inclusive; the drawing area is the full width and height.
    if (EnsureQrBars(*m_symbol, m_strictSize, rect.width(), rect.height()) && m_symbol->Size > 0)
        m_failureText.clear();

    painter.fillRect(rect, m_backgroundColor);
    // A failed symbol has Size 0 and so no bars: the background alone remains, and the failure
    // text stays set.
    for (const QrBar& bar : *m_symbol->Bars) {
        const QrPixelRect r = QrBarPixels(bar, rect.left(), rect.top());
        painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), m_foregroundColor);
    }
}

bool TBarcodeCustomBase::WriteBitmapFile(const QString& fileName, QString* error, int width, int height)
{
    // Only -1 stands for the control's own size; 0 or -2, say, goes on to the size error below.
    if (width == -1)
        width = this->width();
    if (height == -1)
        height = this->height();
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + reason;
        return false;
    };
    if (width <= 0 || height <= 0)
        return fail(QStringLiteral("dimensioni dell'immagine non valide"));

    QImage bitmap(width, height, QImage::Format_RGB32);
    if (bitmap.isNull())
        return fail(QStringLiteral("memoria insufficiente per l'immagine"));
    // A translucent background colour blends over this white, since the file keeps no alpha.
    bitmap.fill(Qt::white);

    // Bars built for the bitmap must never be reused on screen, hence the second Regenerate.
    Regenerate();
    {
        QPainter painter(&bitmap);
        DrawSymbol(painter, QRect(0, 0, width, height));
    }
    Regenerate();

    RgbImage pixels(width, height, Rgb{255, 255, 255});
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
        for (int x = 0; x < width; ++x)
            pixels.setPixel(x, y, ToRgb(line[x]));
    }
    return WriteBmpFile(fileName, pixels, error);
}

PrintedSymbolPtr TBarcodeCustomBase::symbolForPrint() const
{
    // The mask drops the alpha byte: opaque white, 0xFFFFFFFF, becomes 0xFFFFFF.
    return MakePrintedSymbol(m_symbol.get(), m_backgroundColor.rgb() & 0xFFFFFFu, m_foregroundColor.rgb() & 0xFFFFFFu,
                             width(), height());
}
