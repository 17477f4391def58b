/*
 * Drives a maximised print preview, the modal way a report sink shows it, and the printing of
 * several copies into a PDF. The tests share one small template with a single text, whose page
 * layout and job go to the window, the sink or the printer. Clicks go to buttons found by object
 * name, so those names are part of what is tested.
 */
#include "report/printjob.h"
#include "report/qtreportsink.h"
#include "report/reportpreviewwindow.h"
#include "report/reportrenderer.h"
#include "report/templateloader.h"
#include "support/fakemessages.h"
#include "support/guitest.h"

#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

// The print preview and the printing of copies.
class TestReportPreviewWindow : public QObject
{
    Q_OBJECT
private slots:
    void offersZoomPrintAndCloseOnly();
    void zoomButtonsChangeTheScale();
    void sinkShowsThePreviewModallyUntilClosed();
    void everyCopyIsOneMoreSheet();

private:
    static ReportTemplate sample()
    {
        return *ParseReportTemplate(R"({"title":"Prova","objects":[
            {"name":"t","kind":"text","rect":[25,25,300,18],"text":"Anteprima"}]})",
                                    nullptr);
    }
};

void TestReportPreviewWindow::offersZoomPrintAndCloseOnly()
{
    FakeMessages messages;
    const ReportTemplate t = sample();
    ReportPreviewWindow window(messages, t.title, ReportPageLayout(t), ReportJob(t));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(window.windowTitle().contains(QStringLiteral("Prova")));
    QStringList captions;
    // Captions are collected in the order the buttons are found and compared as a list, so a
    // moved, renamed or extra button fails here. The minus in "Zoom −" is the mathematical sign,
    // not a hyphen.
    for (QToolButton* button : window.findChildren<QToolButton*>())
        captions << button->text();
    QCOMPARE(captions,
             QStringList({QStringLiteral("Zoom +"), QStringLiteral("Zoom −"), QStringLiteral("Pagina intera"),
                          QStringLiteral("Larghezza pagina"), QStringLiteral("Stampa…"), QStringLiteral("Chiudi")}));
}

void TestReportPreviewWindow::zoomButtonsChangeTheScale()
{
    FakeMessages messages;
    const ReportTemplate t = sample();
    ReportPreviewWindow window(messages, t.title, ReportPageLayout(t), ReportJob(t));
    // Leaving the maximised state lets the 900 × 700 size apply. In a landscape window the height
    // limits a whole portrait page, which the comparison of the two fit modes depends on.
    window.setWindowState(Qt::WindowNoState);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* pages = window.findChild<QPrintPreviewWidget*>(QStringLiteral("pvwPagine"));
    auto* zoom = window.findChild<QLabel*>(QStringLiteral("lblZoom"));
    QVERIFY(pages && zoom);
    // Clicks the named button and gives back the zoom factor that results, so consecutive calls
    // can be compared.
    auto press = [&](const char* name) {
        QTest::mouseClick(window.findChild<QToolButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        return pages->zoomFactor();
    };
    const double width = press("btnLarghezzaPagina");
    const double whole = press("btnPaginaIntera");
    QVERIFY2(whole < width, "a whole A4 page in a landscape window is smaller than the page width");
    const double bigger = press("btnZoomPiu");
    QVERIFY(bigger > whole);
    QVERIFY(press("btnZoomMeno") < bigger);
    // The label shows the rounded percentage: a factor of 0.874 reads "87%".
    QCOMPARE(zoom->text(), QStringLiteral("%1%").arg(qRound(pages->zoomFactor() * 100)));
    press("btnChiudi");
    QVERIFY(!window.isVisible());
}

void TestReportPreviewWindow::sinkShowsThePreviewModallyUntilClosed()
{
    FakeMessages messages;
    QtReportSink sink(messages);
    const ReportTemplate t = sample();
    int pagesDrawn = 0;
    bool sawPreview = false;
    // Queued before the call because preview() blocks until the window closes; the timer fires
    // inside its event loop. The lambda just records what it saw, and the checks follow once
    // preview() has returned.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<ReportPreviewWindow*>(QApplication::activeModalWidget());
        sawPreview = window != nullptr;
        if (window)
            QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("btnChiudi")), Qt::LeftButton);
    });
    sink.preview(nullptr, t.title, ReportPageLayout(t), [&](PageCanvas& canvas) {
        ++pagesDrawn;
        RenderReportPage(t, canvas);
    });
    QVERIFY(sawPreview);
    // The preview may draw the single page more than once, so only a minimum is checked.
    QVERIFY(pagesDrawn >= 1);
    QVERIFY(messages.shown.isEmpty());
}

void TestReportPreviewWindow::everyCopyIsOneMoreSheet()
{
    QTemporaryDir dir;
    const ReportTemplate t = sample();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("copie.pdf")));
    printer.setPageLayout(ReportPageLayout(t));
    printer.setCopyCount(3);
    QVERIFY(PrintOnPrinter(printer, ReportJob(t)));
    QFile file(printer.outputFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    // The [^s] leaves out the "/Type /Pages" tree node, so only sheets are counted: one page times
    // three copies gives 3. Latin-1 keeps one character per byte, whatever the PDF holds.
    QCOMPARE(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);
}

VELMORA_GUI_TEST_MAIN(TestReportPreviewWindow)
#include "test_reportpreviewwindow.moc"
