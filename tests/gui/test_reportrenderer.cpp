/*
 * Renders small JSON templates to images or to a PDF and measures where the ink falls. A test
 * parses a template, changes objects in it where needed, renders the first page at a chosen
 * resolution and asks for the ink inside a rectangle. Rectangles and results are in template units
 * whatever the resolution, so the same limits hold at 96 and at 300 dpi. Tolerances of a pixel or
 * a fraction of a unit absorb the rounding to pixels.
 */
#include "report/reportrenderer.h"
#include "report/templateloader.h"
#include "support/guitest.h"
#include "support/imagereportsink.h"
#include "support/pageink.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

// The report engine draws what the template says, where it says, at any resolution.
class TestReportRenderer : public QObject
{
    Q_OBJECT
private slots:
    void oneLineTextIsCutAtTheBoxEdge_data();
    void oneLineTextIsCutAtTheBoxEdge();
    void wrappedTextStaysInsideItsBox();
    void linesAreTwoUnitsWideWhereTheTemplatePutsThem();
    void pictureFitsItsFrameFromTheTopLeftCorner();
    void unreadablePictureShowsThePlaceholder();
    void pdfPageIsTheWholeA4Sheet();

private:
    static ReportTemplate parse(const char* json)
    {
        // A bad template ends the whole run with the parser's message, since a helper that returns
        // a value cannot use QVERIFY.
        QString error;
        std::optional<ReportTemplate> t = ParseReportTemplate(QByteArray(json), &error);
        if (!t)
            qFatal("%s", qPrintable(error));
        return *t;
    }
    static QImage renderAt(const ReportTemplate& t, double dpi)
    {
        ImageReportSink sink;
        sink.dpi = dpi;
        // Only the first page is returned; value(0) gives a null image when nothing was rendered.
        const QList<QImage> pages = sink.render(ReportPageLayout(t), ReportJob(t));
        return pages.value(0);
    }
};

void TestReportRenderer::oneLineTextIsCutAtTheBoxEdge_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("screen, 8 points") << 96.0 << 8 << false;
    QTest::newRow("300 dpi, 8 points") << 300.0 << 8 << false;
    QTest::newRow("300 dpi, 9 points bold") << 300.0 << 9 << true;
}

void TestReportRenderer::oneLineTextIsCutAtTheBoxEdge()
{
    QFETCH(double, dpi);
    QFETCH(int, points);
    QFETCH(bool, bold);
    ReportTemplate t = parse(R"({"objects":[{"name":"riga","kind":"text","rect":[100,100,198,18]}]})");
    // A reference into the template itself, so later changes to the line take effect at the next
    // rendering without setting it again.
    ReportObject& line = *t.find(QStringLiteral("riga"));
    line.points = points;
    line.bold = bold;
    line.text = QString(50, QLatin1Char('W'));

    const QImage page = renderAt(t, dpi);
    const PageInk ink(page, dpi);
    // The searched area reaches from 90 to 390, well past the box that ends at 100 + 198 = 298, so
    // text that ran over would be found.
    const QRectF written = ink.inkIn(QRectF(90, 90, 300, 40));
    QVERIFY(!written.isEmpty());
    // One device pixel in template units, the allowance for rounding at the box edges.
    const double pixel = 1 / ink.scale();
    // Starts at the box's left edge, runs to its right edge and stops there, on one line.
    QVERIFY2(written.left() < 100 + 2, qPrintable(QString::number(written.left())));
    // The ink must come within two pixels of the edge: the clip cuts through a letter, and
    // dropping the last whole letter would leave a wider gap.
    QVERIFY2(written.right() > 298 - 2 * pixel, qPrintable(QString::number(written.right())));
    QVERIFY2(written.right() <= 298 + pixel, qPrintable(QString::number(written.right())));
    QVERIFY(written.top() >= 100 - pixel && written.bottom() <= 118 + pixel);

    // A short text is not cut and is not moved.
    line.text = QStringLiteral("Vite");
    const QRectF shortText = PageInk(renderAt(t, dpi), dpi).inkIn(QRectF(90, 90, 300, 40));
    QVERIFY(shortText.right() < 160);
    QVERIFY(std::abs(shortText.left() - written.left()) < 2);
}

void TestReportRenderer::wrappedTextStaysInsideItsBox()
{
    ReportTemplate t = parse(R"({"objects":[
        {"name":"d","kind":"text","rect":[34,987,681,49],"points":9,"wordWrap":true}]})");
    // 27 times 9 characters make 243, too many for one line of the box.
    t.setText(QStringLiteral("d"), QStringLiteral("parolina ").repeated(27));
    const QImage page = renderAt(t, 150);
    const QRectF written = PageInk(page, 150).inkIn(QRectF(0, 900, 794, 200));
    QVERIFY(!written.isEmpty());
    // The box grown by one unit on each side: 33 to 716 across and 986 to 1037 down.
    QVERIFY(QRectF(33, 986, 683, 51).contains(written));
    QVERIFY2(written.height() > 18, "a long description takes more than one line");
}

void TestReportRenderer::linesAreTwoUnitsWideWhereTheTemplatePutsThem()
{
    const ReportTemplate t = parse(R"({"objects":[
        {"name":"h","kind":"line","rect":[25,24,346,0],"lineWidth":2},
        {"name":"v","kind":"line","rect":[600,25,0,140],"lineWidth":2}]})");
    const QImage page = renderAt(t, 300);
    const PageInk ink(page, 300);
    const QRectF h = ink.inkIn(QRectF(0, 0, 500, 60));
    // The pen reaches half its width past both ends: from 25 - 1 = 24 to 25 + 346 + 1 = 372. Flat
    // line ends would give 25 and 371 and fail.
    QVERIFY(std::abs(h.left() - 24) < 0.5 && std::abs(h.right() - 372) < 0.5);
    QVERIFY2(std::abs(h.height() - 2) < 0.5, qPrintable(QString::number(h.height())));
    const QRectF v = ink.inkIn(QRectF(550, 0, 100, 200));
    QVERIFY(std::abs(v.width() - 2) < 0.5 && std::abs(v.center().x() - 600) < 0.5);
    QVERIFY(std::abs(v.top() - 24) < 0.5);
    // The same rule downwards: 25 + 140 + 1 = 166.
    QVERIFY(std::abs(v.bottom() - 166) < 0.5);
}

void TestReportRenderer::pictureFitsItsFrameFromTheTopLeftCorner()
{
    QTemporaryDir dir;
    QImage bitmap(124, 120, QImage::Format_RGB888);
    // Solid black, so the extent of the ink is the extent of the drawn picture.
    bitmap.fill(Qt::black);
    const QString file = dir.filePath(QStringLiteral("CodiceQR.bmp"));
    QVERIFY(bitmap.save(file, "BMP"));

    ReportTemplate t = parse(R"({"objects":[
        {"name":"p","kind":"picture","rect":[36,35,120,121],"placeholder":":/templates/segnaposto_qr.svg"}]})");
    QVERIFY(t.loadPicture(QStringLiteral("p"), file));
    const QImage page = renderAt(t, 300);
    const QRectF drawn = PageInk(page, 300).inkIn(QRectF(0, 0, 300, 300));
    // 124 × 120 pixels into 120 × 121 units: the whole width and 116 units of the height.
    QVERIFY2(std::abs(drawn.left() - 36) < 0.5 && std::abs(drawn.top() - 35) < 0.5,
             qPrintable(QStringLiteral("%1,%2").arg(drawn.left()).arg(drawn.top())));
    QVERIFY2(std::abs(drawn.width() - 120) < 0.5, qPrintable(QString::number(drawn.width())));
    // The width is the tighter limit, 120 / 124 against 121 / 120, so the height becomes 120 × 120
    // / 124, about 116.1, and the proportions are kept.
    QVERIFY2(std::abs(drawn.height() - 120 * 120.0 / 124) < 0.5, qPrintable(QString::number(drawn.height())));
}

void TestReportRenderer::unreadablePictureShowsThePlaceholder()
{
    ReportTemplate t = parse(R"({"objects":[
        {"name":"p","kind":"picture","rect":[36,35,120,121],"placeholder":":/templates/segnaposto_qr.svg"},
        {"name":"vuoto","kind":"picture","rect":[300,35,120,121]}]})");
    // The reference page, rendered before any picture is set. The check below it makes sure the
    // placeholder really left ink; otherwise two blank pages would compare equal later.
    const QImage placeholder = renderAt(t, 150);
    QVERIFY(!PageInk(placeholder, 150).blank(QRectF(36, 35, 120, 121)));

    // A foreign or truncated file is never read past its end and changes nothing on the page.
    QByteArray truncated("BM\x36\x00\x01\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\xff\xff\x00\x00", 22);
    // The bytes are put straight into the object, so the renderer itself has to cope with them.
    t.find(QStringLiteral("p"))->picture = truncated;
    t.find(QStringLiteral("vuoto"))->picture = QByteArray("not a picture");
    const QImage page = renderAt(t, 150);
    QCOMPARE(page, placeholder);
    // The second frame names no placeholder and therefore stays empty.
    QVERIFY(PageInk(page, 150).blank(QRectF(300, 35, 120, 121)));
}

void TestReportRenderer::pdfPageIsTheWholeA4Sheet()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("foglio.pdf"));
    const ReportTemplate t = parse(R"({"objects":[{"name":"t","kind":"text","rect":[25,25,200,18],"text":"Prova"}]})");
    QString error;
    QVERIFY2(RenderReportToPdf(pdf, t, &error), qPrintable(error));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY2(bytes.contains("/MediaBox [0 0 595.000000 842.000000]"), "A4 portrait, the whole sheet");

    // The subfolder does not exist, so the file cannot be created; the call must return false and
    // name the file in the error.
    QVERIFY(!RenderReportToPdf(dir.filePath(QStringLiteral("manca/foglio.pdf")), t, &error));
    QVERIFY(error.contains(QStringLiteral("foglio.pdf")));
}

VELMORA_GUI_TEST_MAIN(TestReportRenderer)
#include "test_reportrenderer.moc"
