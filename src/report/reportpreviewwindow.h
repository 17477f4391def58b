#pragma once
#include "platform/reportsink.h"

#include <QDialog>
#include <memory>

class Messages;
class QPrinter;
class QPrintPreviewWidget;
namespace Ui {
class ReportPreviewWindow;
}

// The print preview: the pages as they will print, zoom in and out, whole page, page width,
// print (through the print dialog) and close.
class ReportPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    ReportPreviewWindow(Messages& messages, const QString& title, const QPageLayout& layout, PaintJob job,
                        QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

public slots:
    void btnZoomPiuClick();
    void btnZoomMenoClick();
    void btnPaginaInteraClick();
    void btnLarghezzaPaginaClick();
    void btnStampaClick();
    void btnChiudiClick();

private:
    void paintRequested(QPrinter* printer);
    void showZoom();

    Messages& m_messages;
    QString m_title;
    QPageLayout m_layout;
    PaintJob m_job;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_pages = nullptr;
    std::unique_ptr<Ui::ReportPreviewWindow> m_ui;
};
