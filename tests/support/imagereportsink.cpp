/*
 * Paints print-outs onto in-memory pages through a canvas that behaves like a printer, with one
 * white image per page. Preview and print both go through render, which hands the canvas to
 * PaintCopies and then takes its images, and both store the result with the paint job itself.
 */
#include "support/imagereportsink.h"

#include "platform/printercanvas.h"

#include <QPainter>
#include <cmath>

namespace {

class ImageCanvas final : public PageCanvas
{
public:
    ImageCanvas(const QPageLayout& layout, double dpi) : m_layout(layout), m_dpi(dpi) { startPage(); }
    ~ImageCanvas() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

    QPainter& painter() override { return m_painter; }
    QRectF paperRect() const override
    {
        // The paper is given relative to the painter's origin: with a printable area starting at
        // (30, 30), it begins at (-30, -30).
        const QRectF full = m_layout.fullRectPixels(static_cast<int>(m_dpi));
        const QRectF paint = m_layout.paintRectPixels(static_cast<int>(m_dpi));
        return full.translated(-paint.topLeft());
    }
    double dpi() const override { return m_dpi; }
    bool newPage() override
    {
        // The painter points at an image inside m_pages, so it must end before adding a page can
        // move the images.
        m_painter.end();
        startPage();
        return true;
    }
    QList<QImage> take()
    {
        if (m_painter.isActive())
            m_painter.end();
        return m_pages;
    }

private:
    void startPage()
    {
        const QRect full = m_layout.fullRectPixels(static_cast<int>(m_dpi));
        // Built in place, so the painter draws on the list's own copy without detaching it.
        m_pages.push_back(QImage(full.size(), QImage::Format_RGB32));
        QImage& image = m_pages.back();
        image.fill(Qt::white);
        // Dots per metre from dots per inch: 150 / 0.0254 is 5905.5, rounded to 5906. It is set
        // before the painter begins, so that text sized in points matches the resolution.
        const int dpm = static_cast<int>(std::lround(m_dpi / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        m_painter.begin(&image);
        // Like a printer, device coordinates start at the printable area.
        m_painter.translate(m_layout.paintRectPixels(static_cast<int>(m_dpi)).topLeft());
    }

    QPageLayout m_layout;
    double m_dpi;
    QList<QImage> m_pages;
    QPainter m_painter;
};

} // namespace

QList<QImage> ImageReportSink::render(const QPageLayout& layout, const PaintJob& job, int copyCount) const
{
    ImageCanvas canvas(layout, dpi);
    PaintCopies(canvas, job, copyCount);
    return canvas.take();
}

void ImageReportSink::preview(QWidget*, const QString& title, const QPageLayout& layout, const PaintJob& job)
{
    jobs.push_back({true, title, layout, render(layout, job), job});
}

bool ImageReportSink::print(QWidget*, const QString& title, const QPageLayout& layout, const PaintJob& job)
{
    // A cancelled print renders nothing and leaves no job behind.
    if (cancelPrint)
        return false;
    jobs.push_back({false, title, layout, render(layout, job, copies), job});
    return true;
}
