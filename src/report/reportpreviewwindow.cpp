/*
 * Shows a paint job as pages on screen and lets the user zoom or print it. The preview widget asks
 * for pages through paintRequested, which runs the stored job on the printer the widget supplies.
 * The zoom buttons change the widget and then refresh the percentage label. Printing runs the same
 * job and layout through PrintWithDialog, apart from the printer that serves the preview.
 */
#include "report/reportpreviewwindow.h"
#include "ui_reportpreviewwindow.h"

#include "platform/printercanvas.h"
#include "report/printjob.h"

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShortcut>

ReportPreviewWindow::ReportPreviewWindow(Messages& messages, const QString& title, const QPageLayout& layout,
                                         PaintJob job, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_title(title), m_layout(layout), m_job(std::move(job)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_ui(std::make_unique<Ui::ReportPreviewWindow>())
{
    // The pages are laid out at a printer's resolution, so a line cut on paper is cut here too;
    // the preview widget needs its printer before it is built.
    m_printer->setPageLayout(m_layout);
    m_printer->setFullPage(m_layout.mode() == QPageLayout::FullPageMode);
    m_ui->setupUi(this);
    // The page area is built here: it takes the printer that fixes the paper.
    m_pages = new QPrintPreviewWidget(m_printer.get(), this);
    m_pages->setObjectName(QStringLiteral("pvwPagine"));
    m_ui->layMain->addWidget(m_pages, 1);

    setWindowTitle(QStringLiteral(" Anteprima di stampa - ") + title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);

    connect(m_pages, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewWindow::paintRequested);
    // Keeps the percentage right when the widget changes the zoom by itself, for example when a
    // fitted page follows a resized window.
    connect(m_pages, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewWindow::showZoom);
    connect(m_ui->btnZoomPiu, &QToolButton::clicked, this, &ReportPreviewWindow::btnZoomPiuClick);
    connect(m_ui->btnZoomMeno, &QToolButton::clicked, this, &ReportPreviewWindow::btnZoomMenoClick);
    connect(m_ui->btnPaginaIntera, &QToolButton::clicked, this, &ReportPreviewWindow::btnPaginaInteraClick);
    connect(m_ui->btnLarghezzaPagina, &QToolButton::clicked, this, &ReportPreviewWindow::btnLarghezzaPaginaClick);
    connect(m_ui->btnStampa, &QToolButton::clicked, this, &ReportPreviewWindow::btnStampaClick);
    connect(m_ui->btnChiudi, &QToolButton::clicked, this, &ReportPreviewWindow::btnChiudiClick);

    // Each shortcut is a child of the window, which deletes it, and calls the same slot as the
    // matching button.
    auto shortcut = [this](const QKeySequence& keys, void (ReportPreviewWindow::*slot)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::ZoomIn, &ReportPreviewWindow::btnZoomPiuClick);
    // Lets the user zoom in without Shift on keyboards where plus shares its key with equals.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), &ReportPreviewWindow::btnZoomPiuClick);
    shortcut(QKeySequence::ZoomOut, &ReportPreviewWindow::btnZoomMenoClick);
    shortcut(QKeySequence::Print, &ReportPreviewWindow::btnStampaClick);

    m_pages->fitToWidth();
}

// The Ui class and QPrinter are only declared in the header, so their unique_ptrs have to be
// destroyed here.
ReportPreviewWindow::~ReportPreviewWindow() = default;

void ReportPreviewWindow::paintRequested(QPrinter* printer)
{
    // The job is run once, whatever number of copies is printed later. If the canvas cannot start,
    // nothing is drawn.
    PagedDeviceCanvas canvas(*printer);
    if (canvas.isActive())
        m_job(canvas);
}

void ReportPreviewWindow::showZoom()
{
    // The factor is 1.0 at full size, so 0.756 is shown as 76%.
    m_ui->lblZoom->setText(QStringLiteral("%1%").arg(qRound(m_pages->zoomFactor() * 100)));
}

void ReportPreviewWindow::btnZoomPiuClick()
{
    m_pages->zoomIn();
    showZoom();
}

void ReportPreviewWindow::btnZoomMenoClick()
{
    m_pages->zoomOut();
    showZoom();
}

void ReportPreviewWindow::btnPaginaInteraClick()
{
    m_pages->fitInView();
    showZoom();
}

void ReportPreviewWindow::btnLarghezzaPaginaClick()
{
    m_pages->fitToWidth();
    showZoom();
}

void ReportPreviewWindow::btnStampaClick()
{
    // The result is not used: the preview stays open after printing, cancelling or a failure, and
    // the user can print again.
    PrintWithDialog(this, m_messages, m_title, m_layout, m_job);
}

void ReportPreviewWindow::btnChiudiClick()
{
    reject();
}
