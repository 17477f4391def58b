#pragma once
#include "platform/reportsink.h"

#include <QPainter>

class QPagedPaintDevice;

// A canvas over a printer or a PDF writer: the painter runs on the device for all pages.
class PagedDeviceCanvas final : public PageCanvas
{
public:
    explicit PagedDeviceCanvas(QPagedPaintDevice& device);
    ~PagedDeviceCanvas() override;

    bool isActive() const { return m_painter.isActive(); }
    QPainter& painter() override { return m_painter; }
    QRectF paperRect() const override;
    double dpi() const override;
    bool newPage() override;

private:
    QPagedPaintDevice& m_device;
    QPainter m_painter;
};

// Renders a job into a PDF file with the given page layout; false when the file cannot be
// written (error gets the file and the reason).
bool RenderJobToPdf(const QString& path, const QPageLayout& layout, const PaintJob& job, QString* error, int dpi = 600);

// Draws the job `copies` times on the canvas, each copy on new pages and told which copy it is.
// False when the device cannot start a page.
bool PaintCopies(PageCanvas& canvas, const PaintJob& job, int copies);
