#pragma once
#include "platform/reportsink.h"

#include <QImage>
#include <QList>

// Renders every print-out to images instead of showing a preview or printing.
// Each call is kept: its kind, title, page layout and the page images.
class ImageReportSink final : public ReportSink
{
public:
    struct Job
    {
        bool preview;
        QString title;
        QPageLayout layout;
        QList<QImage> pages;
        PaintJob job; // to draw the print-out again, with more copies for instance
    };

    void preview(QWidget*, const QString& title, const QPageLayout& layout, const PaintJob& job) override;
    bool print(QWidget*, const QString& title, const QPageLayout& layout, const PaintJob& job) override;

    double dpi = 150;         // resolution of the rendered pages
    bool cancelPrint = false; // the user cancels the print dialog
    int copies = 1;           // the copies the user asks for in the print dialog
    QList<Job> jobs;

    // Renders a job at the sink's resolution, every copy (also usable directly by tests).
    QList<QImage> render(const QPageLayout& layout, const PaintJob& job, int copies = 1) const;
};
