#pragma once
#include "platform/reportsink.h"
#include "report/reporttemplate.h"

#include <QPageLayout>
#include <functional>

class QWidget;

// The paper, orientation and margins of the template's page.
QPageLayout ReportPageLayout(const ReportTemplate& report);

// Draws the template's page on the canvas at the canvas's own resolution, so a preview, a
// printer and a PDF show the same page.
void RenderReportPage(const ReportTemplate& report, PageCanvas& canvas);

// The job that draws the template; it keeps its own copy, so the caller may change or drop it.
PaintJob ReportJob(const ReportTemplate& report);

// The job that draws `count` pages, page(i) made as it is drawn (a print-out of thousands of
// pages never holds them all), each on a page of its own.
PaintJob ReportPagesJob(int count, std::function<ReportTemplate(int page)> page);

// Shows the template's page in the preview, from which the user prints.
void PreviewReport(ReportSink& sink, QWidget* parent, const ReportTemplate& report);

// Writes the template's page to a PDF file; false, with the file and the reason, on failure.
bool RenderReportToPdf(const QString& path, const ReportTemplate& report, QString* error);
