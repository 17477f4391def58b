/*
 * Connects the report interface to the screen and the printer: previews open in a modal window,
 * prints go through the print dialog, and both report problems through the same Messages object.
 */
#include "report/qtreportsink.h"

#include "report/printjob.h"
#include "report/reportpreviewwindow.h"

#include <QGuiApplication>
#include <QScreen>

void QtReportSink::preview(QWidget* parent, const QString& title, const QPageLayout& layout, const PaintJob& job)
{
    ReportPreviewWindow window(m_messages, title, layout, job, parent);
    // Without a window manager maximising does nothing: take the screen's free area ourselves.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    // Blocks until the window closes, so the window can live on the stack.
    window.exec();
}

bool QtReportSink::print(QWidget* parent, const QString& title, const QPageLayout& layout, const PaintJob& job)
{
    return PrintWithDialog(parent, m_messages, title, layout, job);
}
