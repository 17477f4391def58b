#pragma once
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

// Where a print-out draws its pages: a printer, a PDF file, or (in tests) a set of images.
// The painter is active on the first page when the job starts; newPage() moves to the next.
class PageCanvas
{
public:
    virtual ~PageCanvas() = default;
    virtual QPainter& painter() = 0;
    // The whole sheet in device pixels, origin at the sheet's top-left corner.
    virtual QRectF paperRect() const = 0;
    // Device pixels per inch.
    virtual double dpi() const = 0;
    virtual bool newPage() = 0;

    // Which copy of the print-out is being drawn, from 0. A job whose copies differ (a sheet
    // of labels started part-way, then whole sheets) draws according to it.
    int copy() const { return m_copy; }
    void setCopy(int copy) { m_copy = copy; }

private:
    int m_copy = 0;
};

// Draws every page of one print-out onto the canvas.
using PaintJob = std::function<void(PageCanvas& canvas)>;

// The report preview and the printer. The real one shows the preview window or the print
// dialog; the test double renders the pages to images for the tests to look at.
class ReportSink
{
public:
    virtual ~ReportSink() = default;

    // A maximised modal preview with zoom, print (through the print dialog) and close.
    virtual void preview(QWidget* parent, const QString& title, const QPageLayout& layout, const PaintJob& job) = 0;

    // The print dialog, then the pages on the chosen printer. False when the user cancels.
    virtual bool print(QWidget* parent, const QString& title, const QPageLayout& layout, const PaintJob& job) = 0;
};
