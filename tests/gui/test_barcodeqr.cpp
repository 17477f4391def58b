/*
 * Tests the QR control by its picture: the widget is grabbed as an image, its dark area is
 * measured, and a QR reader turns it back into text. Setting a property to a new value encodes the
 * text again and leaves symbol()->Bars empty; the next paint fills it with the geometry for the
 * current size. Many checks rest on that order, looking at Bars before and after a paint. The
 * remaining tests write bitmap files and compare them with the expected bytes, with the screen
 * picture, or with the error text.
 */
#include "qr/barcodeqr.h"
#include "support/guitest.h"
#include "support/qrreader.h"

#include "platform/colors.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace {

// This is (255, 255, 225): it differs from the control's white default, and its unequal channels
// reveal the byte order in a file.
const QColor kBackground = velmora::colors::InfoBk;
const QByteArray kTwentyBytes = "bulloni e viti inox.";   // version 2, level M
const QByteArray kLongDescription = QByteArray(250, 'z'); // version 10, level L

// grab() paints the widget even if it was never shown, so it also builds the geometry. One fixed
// format lets two shots, or a shot and a loaded file, be compared with ==.
QImage Shot(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first and the one-past-last column (or row) holding a dark pixel.
struct Extent
{
    // Both stay -1 when the picture has no dark pixel.
    int first = -1;
    int end = -1;
};

// Walks the picture line by line, along columns or rows. Only the exact colour counts, so a
// blended edge pixel is not dark.
Extent DarkExtent(const QImage& image, const QColor& dark, bool columns)
{
    Extent e;
    const int outer = columns ? image.width() : image.height();
    const int inner = columns ? image.height() : image.width();
    for (int a = 0; a < outer; ++a)
        for (int b = 0; b < inner; ++b) {
            // a is the line being tested and b the place along it, so the two swap roles for rows.
            const QPoint p = columns ? QPoint(a, b) : QPoint(b, a);
            if (image.pixelColor(p) == dark) {
                if (e.first < 0)
                    e.first = a;
                // Overwritten by each later dark line, so the last one decides; + 1 makes the end
                // exclusive.
                e.end = a + 1;
                // One dark pixel settles the line.
                break;
            }
        }
    return e;
}

// A single blended pixel makes this false, so it also proves sharp module edges. Passing the same
// colour twice demands a plain area.
bool OnlyColours(const QImage& image, const QColor& a, const QColor& b)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != a && c != b)
                return false;
        }
    return true;
}

std::optional<std::string> Decode(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    GreyPicture picture{grey.width(), grey.height(), {}};
    // Rows are copied one at a time because QImage pads each to a multiple of 4 bytes: a picture
    // 99 wide has rows of 100, and the padding must not get into the pixels.
    for (int y = 0; y < grey.height(); ++y)
        picture.pixels.insert(picture.pixels.end(), grey.constScanLine(y), grey.constScanLine(y) + grey.width());
    return ReadQrSymbol(picture);
}

// Reads four bytes, lowest first, so at + 3 must lie inside the array. Example: 96 AE 00 00 gives
// 0xAE96 = 44694.
quint32 Le32(const QByteArray& bytes, int at)
{
    quint32 v = 0;
    // Starts at the highest byte and shifts it up. The cast to quint8 matters because char may be
    // signed, and a byte such as 0xAE would otherwise spread its sign over the upper bits.
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<quint8>(bytes[at + k]);
    return v;
}

quint16 Le16(const QByteArray& bytes, int at)
{
    return static_cast<quint16>(static_cast<quint8>(bytes[at]) | static_cast<quint8>(bytes[at + 1]) << 8);
}

// A file that cannot be opened gives an empty array, so the size checks of the callers fail.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on; with true the widget would not paint at all.
        return false;
    }
};

} // namespace

class TestBarcodeQR : public QObject
{
    Q_OBJECT
private slots:
    void newControlShowsItsClassName();
    void symbolPixels_data();
    void symbolPixels();
    void settingAPropertyRegeneratesOnlyOnRealChange_data();
    void settingAPropertyRegeneratesOnlyOnRealChange();
    void resizeRebuildsTheGeometry();
    void emptyTextShowsAndWritesOnlyBackground();
    void tooLongTextShowsBackgroundAndKeepsTheMessage();
    void bitmapFileHasExactLayoutAndReadsBack();
    void writingTheFileLeavesTheScreenAlone();
    void failedWriteReportsFileAndReason();
};

void TestBarcodeQR::newControlShowsItsClassName()
{
    TBarcodeQR bar;
    QCOMPARE(bar.Text(), QStringLiteral("TBarcodeQR"));
    QCOMPARE(bar.size(), QSize(88, 88));
    QVERIFY(bar.StrictSize());
    QCOMPARE(bar.BackgroundColor(), QColor(Qt::white));
    QCOMPARE(bar.ForegroundColor(), QColor(Qt::black));
    QCOMPARE(bar.ECCLevel(), eBarcodeQR_ECCLevel_Auto);
    QVERIFY(bar.symbol() != nullptr);
    // 21 modules a side is version 1, the smallest QR symbol.
    QCOMPARE(bar.symbol()->Size, 21);
    QCOMPARE(Decode(Shot(bar)), std::optional<std::string>("TBarcodeQR"));
}

// T is the symbol's side plus a margin of 4 modules on each side: 25 + 8 = 33 for version 2, 57 +
// 8 = 65 for version 10. Dark pixels run from module 4 to module T - 4, each edge rounded by
// itself. In the strict row 120 / 33 is cut to 3, giving 4 × 3 = 12 and 29 × 3 = 87. In the last
// row 100 / 33 ≈ 3.03 gives 12.1 and 87.9, hence 12 and 88.
void TestBarcodeQR::symbolPixels_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<int>("first"); // first dark pixel column and row
    QTest::addColumn<int>("endX");  // one past the last dark column
    QTest::addColumn<int>("endY");  // one past the last dark row

    // Version 2, T = 33: s = 120 / 33, round(4 s) = 15, round(29 s) = 105.
    QTest::newRow("version 2") << kTwentyBytes << QSize(124, 120) << false << 15 << 105 << 105;
    // Cut to 99 × 99: s = 3.
    QTest::newRow("version 2 strict") << kTwentyBytes << QSize(124, 120) << true << 12 << 87 << 87;
    // Version 10, T = 65: s = 120 / 65 ≈ 1.846, round(4 s) = 7, round(61 s) = 113.
    QTest::newRow("version 10") << kLongDescription << QSize(124, 120) << false << 7 << 113 << 113;
    // Taller than wide: scaled by the width, s = 100 / 33, background rows at the bottom.
    QTest::newRow("taller than wide") << kTwentyBytes << QSize(100, 160) << false << 12 << 88 << 88;
}

void TestBarcodeQR::symbolPixels()
{
    QFETCH(QByteArray, text);
    QFETCH(QSize, size);
    QFETCH(bool, strict);
    QFETCH(int, first);
    QFETCH(int, endX);
    QFETCH(int, endY);

    TBarcodeQR bar;
    bar.resize(size);
    bar.setStrictSize(strict);
    bar.setBackgroundColor(kBackground);
    bar.setTextUtf8(text);
    const QImage image = Shot(bar);

    QCOMPARE(image.size(), size);
    QVERIFY(OnlyColours(image, kBackground, Qt::black));
    // The three finder patterns put dark modules in the outermost columns and rows whatever the
    // text is, so the extent does not depend on the data.
    const Extent columns = DarkExtent(image, Qt::black, true);
    const Extent rows = DarkExtent(image, Qt::black, false);
    QCOMPARE(columns.first, first);
    // The same start for columns and rows: the symbol sits at the top left, and spare space in an
    // oblong control goes to the right or the bottom.
    QCOMPARE(rows.first, first);
    QCOMPARE(columns.end, endX);
    QCOMPARE(rows.end, endY);
    QCOMPARE(image.pixelColor(first, first), QColor(Qt::black)); // top-left finder corner
    QCOMPARE(Decode(image), std::optional<std::string>(text.toStdString()));
}

using Change = std::function<void(TBarcodeQR&)>;
// Needed so that QTest can store a std::function in a column and fetch it again.
Q_DECLARE_METATYPE(Change)

void TestBarcodeQR::settingAPropertyRegeneratesOnlyOnRealChange_data()
{
    // Each "same" call must repeat the value the test below sets up, or the default it leaves
    // alone; change one and the other has to follow. The two texts differ by one accent only.
    QTest::addColumn<Change>("same");
    QTest::addColumn<Change>("different");
    QTest::newRow("Text") << Change([](TBarcodeQR& b) { b.setText(QStringLiteral("perché")); })
                          << Change([](TBarcodeQR& b) { b.setText(QStringLiteral("perchè")); });
    QTest::newRow("StrictSize") << Change([](TBarcodeQR& b) { b.setStrictSize(false); })
                                << Change([](TBarcodeQR& b) { b.setStrictSize(true); });
    QTest::newRow("BackgroundColor") << Change([](TBarcodeQR& b) { b.setBackgroundColor(QColor(255, 255, 225)); })
                                     << Change([](TBarcodeQR& b) { b.setBackgroundColor(Qt::white); });
    QTest::newRow("ForegroundColor") << Change([](TBarcodeQR& b) { b.setForegroundColor(Qt::black); })
                                     << Change([](TBarcodeQR& b) { b.setForegroundColor(Qt::darkBlue); });
    QTest::newRow("ECCLevel") << Change([](TBarcodeQR& b) { b.setECCLevel(eBarcodeQR_ECCLevel_Auto); })
                              << Change([](TBarcodeQR& b) { b.setECCLevel(eBarcodeQR_ECCLevel_H); });
}

// First sets a known value again, which must change nothing, then a new one, which must encode and
// paint again.
void TestBarcodeQR::settingAPropertyRegeneratesOnlyOnRealChange()
{
    QFETCH(Change, same);
    QFETCH(Change, different);

    TBarcodeQR bar;
    bar.resize(124, 120);
    bar.setStrictSize(false);
    bar.setBackgroundColor(kBackground);
    bar.setText(QStringLiteral("perché"));
    PaintCounter counter;
    bar.installEventFilter(&counter);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The first paint has to be over before the count is taken, or it would be mistaken for a
    // reaction to the setter.
    QTRY_VERIFY(counter.paints > 0);
    QTRY_VERIFY(bar.symbol()->Bars.has_value());

    const TQrSymbolData* before = bar.symbol();
    const int paints = counter.paints;
    same(bar);
    // Gives a repaint that was wrongly requested the chance to arrive, so that the count below
    // would show it.
    QCoreApplication::processEvents();
    QCOMPARE(bar.symbol(), before);
    QVERIFY(bar.symbol()->Bars.has_value()); // not re-encoded
    QCOMPARE(counter.paints, paints);

    different(bar);
    QVERIFY(!bar.symbol()->Bars.has_value()); // re-encoded: geometry waits for the next paint
    // The repaint is only queued by the setter, so the event loop has to run before the count goes
    // up.
    QTRY_VERIFY(counter.paints > paints);
    QVERIFY(bar.symbol()->Bars.has_value());
}

void TestBarcodeQR::resizeRebuildsTheGeometry()
{
    TBarcodeQR bar;
    bar.setTextUtf8(kTwentyBytes);
    bar.setStrictSize(false);
    bar.resize(124, 120);
    // A visible widget gets its resize event at once, a hidden one only when it is shown. The
    // check right after the second resize relies on this.
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY(bar.symbol()->Bars.has_value());

    bar.resize(66, 66);
    QVERIFY(!bar.symbol()->Bars.has_value());
    const QImage image = Shot(bar);
    // Version 2 gives T = 33 and 66 / 33 = 2, so the dark area runs from 4 × 2 = 8 to 29 × 2 = 58.
    QCOMPARE(DarkExtent(image, Qt::black, true).first, 8); // s = 2
    QCOMPARE(DarkExtent(image, Qt::black, true).end, 58);
}

void TestBarcodeQR::emptyTextShowsAndWritesOnlyBackground()
{
    QTemporaryDir dir;
    TBarcodeQR bar;
    bar.resize(124, 120);
    bar.setBackgroundColor(kBackground);
    bar.setText(QString());
    // Empty text leaves no symbol at all, unlike text that is too long, which leaves a symbol of
    // size 0.
    QVERIFY(bar.symbol() == nullptr);
    const QImage image = Shot(bar);
    QVERIFY(OnlyColours(image, kBackground, kBackground));

    const QString path = dir.filePath(QStringLiteral("CodiceQR.bmp"));
    QString error;
    // Having nothing to encode is not a failure: the file is written in the control's size, filled
    // with the background.
    QVERIFY(bar.WriteBitmapFile(path, &error));
    const QImage written(path);
    QCOMPARE(written.size(), QSize(124, 120));
    QVERIFY(OnlyColours(written.convertToFormat(QImage::Format_RGB32), kBackground, kBackground));
}

void TestBarcodeQR::tooLongTextShowsBackgroundAndKeepsTheMessage()
{
    TBarcodeQR bar;
    bar.resize(124, 120);
    bar.setECCLevel(eBarcodeQR_ECCLevel_H);
    // The largest symbol holds 1273 bytes at level H, so 1300 cannot fit.
    bar.setTextUtf8(QByteArray(1300, 'a'));
    QVERIFY(bar.symbol() != nullptr);
    QCOMPARE(bar.symbol()->Size, 0);
    QCOMPARE(bar.failureText(), QStringLiteral("Input too long for selected error correction level"));

    QVERIFY(OnlyColours(Shot(bar), Qt::white, Qt::white));
    // A draw that shows no symbol is not a success: the message stays.
    QCOMPARE(bar.failureText(), QStringLiteral("Input too long for selected error correction level"));

    bar.setTextUtf8("ok");
    // The draw that does show a symbol has to come first, as the message is checked only after it.
    Shot(bar);
    QVERIFY(bar.failureText().isEmpty());
}

void TestBarcodeQR::bitmapFileHasExactLayoutAndReadsBack()
{
    QTemporaryDir dir;
    TBarcodeQR bar;
    bar.resize(124, 120);
    bar.setStrictSize(false);
    bar.setBackgroundColor(kBackground);
    // The text mixes ASCII with letters of two bytes and a dash of three, so reading it back also
    // checks that UTF-8 passes unchanged.
    bar.setTextUtf8("Perché più caffè? Vite M6 – 000123456");
    const QString path = dir.filePath(QStringLiteral("CodiceQR.bmp"));
    QString error;
    QVERIFY(bar.WriteBitmapFile(path, &error));
    QVERIFY(error.isEmpty());

    const QByteArray file = ReadFile(path);
    // 124 pixels of 3 bytes make rows of 372, already a multiple of 4 and so without padding. 120
    // × 372 = 44640, plus 54 bytes of headers, is 44694.
    QCOMPARE(file.size(), 44694);
    QCOMPARE(file.left(2), QByteArray("BM"));
    QCOMPARE(Le32(file, 2), 44694u);
    QCOMPARE(Le32(file, 6), 0u);
    // The pixels start after the file header of 14 bytes and the information header of 40, whose
    // size is the next field.
    QCOMPARE(Le32(file, 10), 54u);
    QCOMPARE(Le32(file, 14), 40u);
    QCOMPARE(Le32(file, 18), 124u);
    // A positive height means that the rows are stored from the bottom up.
    QCOMPARE(Le32(file, 22), 120u);
    QCOMPARE(Le16(file, 26), quint16(1));
    // 24 bits a pixel, so there is no colour table and the pixels follow the headers directly.
    QCOMPARE(Le16(file, 28), quint16(24));
    QCOMPARE(Le32(file, 30), 0u);
    QCOMPARE(Le32(file, 34), 44640u); // 120 rows of 372 bytes
    // Horizontal and vertical resolution, in pixels per metre.
    QCOMPARE(Le32(file, 38), 100u);
    QCOMPARE(Le32(file, 42), 100u);
    QCOMPARE(Le32(file, 46), 0u);
    // Bottom-up rows: the file's first row is the picture's last, all background, in BGR.
    QCOMPARE(static_cast<quint8>(file[54]), quint8(225));
    QCOMPARE(static_cast<quint8>(file[55]), quint8(255));
    QCOMPARE(static_cast<quint8>(file[56]), quint8(255));

    const QImage written = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(written, Shot(bar)); // the same picture as on screen
    QVERIFY(OnlyColours(written, kBackground, Qt::black));
    QCOMPARE(Decode(written), std::optional<std::string>(bar.textUtf8().toStdString()));
}

void TestBarcodeQR::writingTheFileLeavesTheScreenAlone()
{
    QTemporaryDir dir;
    TBarcodeQR bar;
    bar.resize(124, 120);
    bar.setStrictSize(false);
    bar.setTextUtf8(kTwentyBytes);
    const QImage before = Shot(bar);

    QString error;
    // The given 400 × 300 replaces the control's own size for this file only.
    QVERIFY(bar.WriteBitmapFile(dir.filePath(QStringLiteral("big.bmp")), &error, 400, 300));
    QCOMPARE(QImage(dir.filePath(QStringLiteral("big.bmp"))).size(), QSize(400, 300));
    // Were the geometry of the 400 × 300 picture kept, the next paint would draw it in a control
    // of 124 × 120.
    QVERIFY(!bar.symbol()->Bars.has_value()); // bitmap geometry discarded
    QCOMPARE(Shot(bar), before);
}

void TestBarcodeQR::failedWriteReportsFileAndReason()
{
    QTemporaryDir dir;
    TBarcodeQR bar;
    // The folder "manca" does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("manca/CodiceQR.bmp"));
    QString error;
    QVERIFY(!bar.WriteBitmapFile(path, &error));
    QVERIFY2(error.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ")), qPrintable(error));
    // The 2 stands for ": ", so at least one character of the reason must follow.
    QVERIFY(error.size() > path.size() + 2);
    QVERIFY(!QFile::exists(path));

    // A replaced file is either the old one or the complete new one.
    const QString existing = dir.filePath(QStringLiteral("CodiceQR.bmp"));
    // A small file is written first, so the second call has to replace one that exists.
    QVERIFY(bar.WriteBitmapFile(existing, &error, 50, 50));
    QVERIFY(bar.WriteBitmapFile(existing, &error, 124, 120));
    QCOMPARE(ReadFile(existing).size(), 44694);
    // The folder must hold this one file, so a write may not leave a temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("CodiceQR.bmp")});
}

VELMORA_GUI_TEST_MAIN(TestBarcodeQR)
#include "test_barcodeqr.moc"
