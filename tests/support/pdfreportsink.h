#pragma once
#include "platform/printercanvas.h"
#include "platform/reportsink.h"

// Prints into a PDF file, while the window's print-out is still there to draw.
struct PdfReportSink final : ReportSink
{
    explicit PdfReportSink(QString file) : path(std::move(file)) {}
    void preview(QWidget*, const QString&, const QPageLayout& layout, const PaintJob& job) override
    {
        RenderJobToPdf(path, layout, job, &error, 300);
    }
    bool print(QWidget*, const QString&, const QPageLayout& layout, const PaintJob& job) override
    {
        return RenderJobToPdf(path, layout, job, &error, 300);
    }
    QString path;
    QString error;
};
