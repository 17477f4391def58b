/*
 * Runs one QPainter over a paged device, so that a paint job can draw on a printer or into a PDF.
 * RenderJobToPdf sets up writer and canvas over a memory buffer, runs the job and passes the bytes
 * on to be written; PaintCopies repeats a job on an active canvas. The canvas keeps only a
 * reference, so the device must outlive it.
 */
#include "platform/printercanvas.h"

#include "platform/atomicfile.h"

#include <QBuffer>
#include <QDir>
#include <QPagedPaintDevice>
#include <QPdfWriter>

PagedDeviceCanvas::PagedDeviceCanvas(QPagedPaintDevice& device) : m_device(device)
{
    m_painter.begin(&device);
}

PagedDeviceCanvas::~PagedDeviceCanvas()
{
    if (m_painter.isActive())
        m_painter.end();
}

QRectF PagedDeviceCanvas::paperRect() const
{
    // Device coordinates start at the printable area; the sheet begins at minus the margins.
    const QPageLayout layout = m_device.pageLayout();
    // At 600 dpi a half-inch margin is 300 pixels, which puts the sheet's corner at (-300, -300).
    const QRectF full = layout.fullRectPixels(m_device.logicalDpiX());
    const QRectF paint = layout.paintRectPixels(m_device.logicalDpiX());
    return full.translated(-paint.topLeft());
}

double PagedDeviceCanvas::dpi() const
{
    return m_device.logicalDpiX();
}

bool PagedDeviceCanvas::newPage()
{
    return m_device.newPage();
}

bool RenderJobToPdf(const QString& path, const QPageLayout& layout, const PaintJob& job, QString* error, int dpi)
{
    // The pages are made in memory and the file is replaced whole, so a failure keeps the old one.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(dpi);
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("Velmora"));
        // Declared after the writer, so the painter ends first; both are gone before the buffer is
        // read.
        PagedDeviceCanvas canvas(writer);
        if (!canvas.isActive()) {
            if (error)
                *error = QDir::toNativeSeparators(path) + QStringLiteral(": impossibile creare il PDF");
            return false;
        }
        job(canvas);
    }
    return WriteFileAtomically(path, pdf.data(), error);
}

bool PaintCopies(PageCanvas& canvas, const PaintJob& job, int copies)
{
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        // The first copy uses the page already begun; a count of 0 or less still draws once.
        if (copy > 0 && !canvas.newPage())
            return false;
        canvas.setCopy(copy);
        job(canvas);
    }
    canvas.setCopy(0);
    return true;
}
