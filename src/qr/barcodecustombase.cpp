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

void TBarcodeCustomBase::PropertyChanged()
{
    Regenerate();
    update();
}

void TBarcodeCustomBase::setStrictSize(bool value)
{
    if (value == strictSize_)
        return;
    strictSize_ = value;
    PropertyChanged();
}

void TBarcodeCustomBase::setBackgroundColor(const QColor& value)
{
    if (value == backgroundColor_)
        return;
    backgroundColor_ = value;
    PropertyChanged();
}

void TBarcodeCustomBase::setForegroundColor(const QColor& value)
{
    if (value == foregroundColor_)
        return;
    foregroundColor_ = value;
    PropertyChanged();
}

void TBarcodeCustomBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Regenerate();
}

void TBarcodeCustomBase::paintEvent(QPaintEvent*)
{
    if (painting_)
        return;
    painting_ = true;
    QPainter painter(this);
    DrawSymbol(painter, rect());
    painting_ = false;
}

void TBarcodeCustomBase::DrawSymbol(QPainter& painter, const QRect& rect)
{
    if (!painter.isActive())
        return;
    if (!symbol_) {
        painter.fillRect(rect, backgroundColor_);
        return;
    }
    // QRect's right() is inclusive; the drawing area is the full width and height.
    if (EnsureQrBars(*symbol_, strictSize_, rect.width(), rect.height()) && symbol_->Size > 0)
        failureText_.clear();

    painter.fillRect(rect, backgroundColor_);
    for (const TQrBar& bar : *symbol_->Bars) {
        const QrPixelRect r = QrBarPixels(bar, rect.left(), rect.top());
        painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), foregroundColor_);
    }
}

bool TBarcodeCustomBase::WriteBitmapFile(const QString& fileName, QString* error, int width, int height)
{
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
            pixels.SetPixel(x, y, ToRgb(line[x]));
    }
    return WriteBmpFile(fileName, pixels, error);
}

PrintedSymbolPtr TBarcodeCustomBase::SymbolForPrint() const
{
    return MakePrintedSymbol(symbol_.get(), backgroundColor_.rgb() & 0xFFFFFFu, foregroundColor_.rgb() & 0xFFFFFFu,
                             width(), height());
}
