#pragma once

#include "platform/printedsymbol.h"
#include "qr/qrsymboldata.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;

// A control that paints a two-dimensional symbol scaled into its bounds and writes the
// same picture to a BMP file. Subclasses decide how the symbol record is rebuilt.
class TBarcodeCustomBase : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool StrictSize READ StrictSize WRITE setStrictSize)
    Q_PROPERTY(QColor BackgroundColor READ BackgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor ForegroundColor READ ForegroundColor WRITE setForegroundColor)

public:
    explicit TBarcodeCustomBase(QWidget* parent = nullptr);
    ~TBarcodeCustomBase() override;

    bool StrictSize() const { return m_strictSize; }
    void setStrictSize(bool value);
    QColor BackgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& value);
    QColor ForegroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor& value);

    // Rebuilds the symbol record from the current properties.
    virtual void Regenerate() = 0;

    // Paints the symbol into `rect`: background everywhere, then one fill per run of
    // dark modules. The geometry is built at the first draw after Regenerate and reused.
    void DrawSymbol(QPainter& painter, const QRect& rect);

    // Writes the symbol as a 24-bit BMP of width × height pixels (−1: the control's own
    // size), replacing the file only once the new one is complete. On failure returns
    // false and sets *error to the file name and the system's reason, for the caller to show.
    [[nodiscard]] bool WriteBitmapFile(const QString& fileName, QString* error, int width = -1, int height = -1);

    // The symbol this control shows and writes to its bitmap, for a print-out to draw module by
    // module: the same modules and colours, in a picture of the control's size.
    PrintedSymbolPtr symbolForPrint() const;

    // The current symbol record, or none when the text is empty.
    const TQrSymbolData* symbol() const { return m_symbol.get(); }
    // The encoder's message of the last failed encoding, until a symbol is drawn.
    QString failureText() const { return m_failureText; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Stores nothing itself: regenerates and schedules a repaint after a real change.
    void propertyChanged();

    std::unique_ptr<TQrSymbolData> m_symbol;
    QString m_failureText;

private:
    bool m_strictSize = true;
    QColor m_backgroundColor = Qt::white;
    QColor m_foregroundColor = Qt::black;
    bool m_painting = false;
};
