#include "archive/schedastampata.h"
#include "labels/foglioetichette.h"
#include "labels/stampaetichette.h"
#include "platform/printercanvas.h"
#include "qr/barcodeqr.h"
#include "qr/codiceqrstampa.h"
#include "report/reportrenderer.h"
#include "support/greyimage.h"
#include "support/guitest.h"
#include "support/imagereportsink.h"
#include "support/pageink.h"
#include "support/pdfpages.h"

#include <QTemporaryDir>

// Symbols on paper are drawn from the module matrix at the device's own resolution: every label
// of a sheet and the card's symbol scan, for the longest description, at printer and at coarse
// resolutions, whether our sink renders the page or a PDF reader turns the PDF into pixels.
class TestPrintedSymbols : public QObject
{
    Q_OBJECT
private slots:
    void everySymbolOfThePageScans_data();
    void everySymbolOfThePageScans();
    void modulesAreWholeEqualPixelsWhereTheBitmapWas_data();
    void modulesAreWholeEqualPixelsWhereTheBitmapWas();
    void printIsTheSymbolOfTheControlAndItsBitmap();

private:
    // 250 characters, as long as the description box allows.
    static QString longDescription()
    {
        QString text = QStringLiteral("Vite testa esagonale M4x20 inox A2, norma DIN 933, conf. 100 pz; "
                                      "scaffale 3 ripiano B, fornitore Bulloneria Rossi s.r.l. — però ");
        for (int i = 0; text.size() < 250; ++i)
            text += QString::number(i % 10);
        return text;
    }

    // The page filled with the symbol and the names of the frames that carry it.
    static std::pair<ReportTemplate, QStringList> page(const QString& which, const PrintedSymbolPtr& symbol)
    {
        if (which == QLatin1String("sheet")) {
            ReportTemplate sheet = ModelloFoglioEtichette();
            CompilaFoglioEtichette(sheet, {{}, longDescription()}, symbol);
            QStringList frames;
            for (int k = 1; k <= EtichettePerFoglio; ++k)
                frames << QStringLiteral("bmpCodiceQR_E%1").arg(k);
            return {sheet, frames};
        }
        ReportTemplate card = ModelloSchedaArticolo();
        CompilaSchedaArticolo(card, {}, symbol);
        return {card, {QStringLiteral("bmpCodiceQR")}};
    }

    // The page as pixels: from our sink, or written to a PDF and turned into pixels by pdftoppm.
    static QImage rendered(const ReportTemplate& t, const QString& through, int dpi)
    {
        if (through == QLatin1String("sink")) {
            ImageReportSink sink;
            sink.dpi = dpi;
            return sink.render(ReportPageLayout(t), ReportJob(t)).value(0);
        }
        QTemporaryDir dir;
        QString error;
        if (!RenderReportToPdf(dir.filePath(QStringLiteral("pagina.pdf")), t, &error))
            return {};
        return PdfPages(dir.filePath(QStringLiteral("pagina.pdf")), dpi).value(0);
    }
};

void TestPrintedSymbols::everySymbolOfThePageScans_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("through");
    QTest::addColumn<int>("dpi");
    for (const char* which : {"sheet", "card"})
        for (const char* through : {"sink", "pdf"})
            for (int dpi : {300, 150, 100})
                QTest::addRow("%s, %s, %d dpi", which, through, dpi)
                    << QString::fromLatin1(which) << QString::fromLatin1(through) << dpi;
}

void TestPrintedSymbols::everySymbolOfThePageScans()
{
    QFETCH(QString, which);
    QFETCH(QString, through);
    QFETCH(int, dpi);
    const auto [t, frames] = page(which, PrintedSymbolFor(longDescription()));
    const QImage pixels = rendered(t, through, dpi);
    QVERIFY(!pixels.isNull());
    const PageInk ink(pixels, dpi);
    int read = 0;
    for (const QString& frame : frames) {
        // The frame and a little white page around it, as a phone would frame it.
        const QRectF area = t.find(frame)->rect.adjusted(-6, -6, 6, 6);
        const std::optional<std::string> text = ReadQrSymbol(GreyOf(ink.crop(area)));
        QVERIFY2(text, qPrintable(frame));
        QCOMPARE(QString::fromStdString(*text), longDescription());
        ++read;
    }
    QCOMPARE(read, frames.size());
}

void TestPrintedSymbols::modulesAreWholeEqualPixelsWhereTheBitmapWas_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("shiftMm");
    QTest::newRow("600 dpi") << 600 << 0.0;
    QTest::newRow("300 dpi") << 300 << 0.0;
    QTest::newRow("150 dpi") << 150 << 0.0;
    QTest::newRow("100 dpi") << 100 << 0.0;
    // A calibration that moves the page by a fraction of a pixel.
    QTest::newRow("300 dpi, shifted 0,3 mm") << 300 << 0.3;
}

void TestPrintedSymbols::modulesAreWholeEqualPixelsWhereTheBitmapWas()
{
    QFETCH(int, dpi);
    QFETCH(double, shiftMm);
    const PrintedSymbolPtr symbol = PrintedSymbolFor(longDescription());
    const auto [t, frames] = page(QStringLiteral("sheet"), symbol);
    ImageReportSink sink;
    sink.dpi = dpi;
    const QImage pixels =
        sink.render(ReportPageLayout(t), FogliEtichetteJob(1, [sheet = t](int) { return sheet; }, {shiftMm, shiftMm}))
            .value(0);
    const double scale = dpi / 96.0;
    const double shift = shiftMm / 25.4 * dpi;
    const QRgb background = qRgb(255, 255, 225);
    const int total = symbol->size + 2 * symbol->quietZone;

    for (const QString& frame : frames) {
        const QRectF units = t.find(frame)->rect;
        // Where the bitmap was: the 124 × 120 picture fitted into the frame, 120 × 116,1 units.
        const QRect picture(qRound(units.left() * scale + shift), qRound(units.top() * scale + shift),
                            qRound(120 * scale), qRound(120 * 120.0 / 124 * scale));
        for (int y = picture.top() - 1; y <= picture.bottom() + 1; ++y)
            for (int x = picture.left() - 1; x <= picture.right() + 1; ++x) {
                const QRgb pixel = pixels.pixel(x, y) & 0xFFFFFF;
                if (!picture.contains(x, y))
                    QVERIFY2(pixel == 0xFFFFFF, qPrintable(frame));
                else if (pixel != (background & 0xFFFFFF) && pixel != 0)
                    QFAIL(qPrintable(QStringLiteral("%1: blended pixel at %2, %3").arg(frame).arg(x).arg(y)));
            }
        // Every module the same whole number of pixels, the largest that fits the picture.
        const int module = std::min(picture.width(), picture.height()) / total;
        QVERIFY(module >= 1);
        const int left = picture.left() + symbol->quietZone * module;
        const int top = picture.top() + symbol->quietZone * module;
        for (int r = 0; r < symbol->size; ++r)
            for (int c = 0; c < symbol->size; ++c) {
                const bool dark = symbol->isDark(r, c);
                for (const QPoint corner : {QPoint(0, 0), QPoint(module - 1, module - 1)}) {
                    const QRgb pixel = pixels.pixel(left + c * module + corner.x(), top + r * module + corner.y());
                    if ((qGray(pixel) < 128) != dark)
                        QFAIL(qPrintable(QStringLiteral("%1: module %2, %3").arg(frame).arg(r).arg(c)));
                }
            }
    }
}

void TestPrintedSymbols::printIsTheSymbolOfTheControlAndItsBitmap()
{
    // The windows' control and the print-outs made without a window print the same modules, and
    // the bitmap the control writes holds that symbol too.
    TBarcodeQR control;
    control.resize(124, 120);
    control.setStrictSize(false);
    control.setBackgroundColor(QColor(255, 255, 225));
    control.setText(longDescription());
    const PrintedSymbolPtr fromControl = control.symbolForPrint();
    const PrintedSymbolPtr withoutWindow =
        PrintedSymbolFor(QStringLiteral("  ") + longDescription() + QStringLiteral(" "));
    QCOMPARE(fromControl->size, withoutWindow->size);
    QVERIFY(fromControl->modules == withoutWindow->modules);
    QCOMPARE(fromControl->background, withoutWindow->background);
    QCOMPARE(fromControl->pictureWidth, 124);
    QCOMPARE(fromControl->pictureHeight, 120);

    QTemporaryDir dir;
    const QString bitmap = dir.filePath(QStringLiteral("CodiceQR.bmp"));
    QVERIFY(control.WriteBitmapFile(bitmap, nullptr));
    QImage written(bitmap);
    // The bitmap's 1.8-pixel modules read back only enlarged, as a screen or a zoomed scan shows them.
    written = written.scaled(written.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const std::optional<std::string> text = ReadQrSymbol(GreyOf(written));
    QVERIFY(text);
    QCOMPARE(QString::fromStdString(*text), longDescription());

    // No description: no modules, the picture's background only.
    QCOMPARE(PrintedSymbolFor(QStringLiteral("   "))->size, 0);
}

VELMORA_GUI_TEST_MAIN(TestPrintedSymbols)
#include "test_printedsymbols.moc"
