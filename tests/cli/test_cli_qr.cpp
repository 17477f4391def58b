/*
 * Runs the qr command and checks its exit code, standard output and messages. The expected results
 * aren't stored samples: the matrix is computed by calling the encoder directly, and the default
 * bitmap is written by the TBarcodeQR control, so the command must agree with the code it stands
 * on. One bitmap is also read back as a picture, to show that custom sizes and colours still give
 * a readable symbol. Refusals are told apart by exit code: 2 for a wrong call or input that isn't
 * UTF-8, 5 for text too long for a symbol. Tests that need a file make their own temporary folder.
 */
#include "qr/barcodeqr.h"
#include "qr/qrencoder.h"
#include "support/clirun.h"
#include "support/guitest.h"
#include "support/qrreader.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Puts the subcommand in front, so callers and data rows hold just what follows "qr". The list is
// taken by value, so the caller's own list isn't changed. Input defaults to empty for calls that
// take TEXT from the arguments.
CliRun RunQr(QStringList args, const QByteArray& input = {})
{
    args.prepend(QStringLiteral("qr"));
    return RunVelmoraCli(args, input);
}

// The matrix the encoder itself gives, in the command's output format.
QByteArray ExpectedMatrix(const QByteArray& text, int eccOption)
{
    TQrSymbolData symbol;
    // Both inputs must be set before EncodeQr. Option 0 is what the rows without --ecc expect, 4
    // is what "--ecc H" expects.
    symbol.QuietZone = 4;
    symbol.EccOption = eccOption;
    // The length comes from the byte array, not from a search for a terminator, so a NUL inside
    // the text is encoded too. Version, Level, Mask and Size are read after this call, since they
    // describe the finished symbol.
    EncodeQr(symbol, {reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<std::size_t>(text.size())});
    QByteArray out = QStringLiteral("version %1 level %2 mask %3\n")
                         .arg(symbol.Version)
                         .arg(QChar(symbol.Level))
                         .arg(symbol.Mask)
                         .toUtf8();
    // One line per row, '1' for dark and '0' for light, each closed by a newline, the last one
    // included. The comparison is exact, so a missing final newline in the command's output would
    // fail it.
    for (int r = 0; r < symbol.Size; ++r) {
        for (int c = 0; c < symbol.Size; ++c)
            out += symbol.isDark(r, c) ? '1' : '0';
        out += '\n';
    }
    return out;
}

} // namespace

class TestCliQr : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void printsTheMatrix_data();
    void printsTheMatrix();
    void bitmapMatchesTheControl();
    void bitmapOptionsAreApplied();
    void tooLongInputExitsWithFive();
    void badOptionsGiveUsage_data();
    void badOptionsGiveUsage();
    void standardInputMustBeUtf8();
};

void TestCliQr::printsTheMatrix_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input"); // standard input, when TEXT is "-"
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("eccOption");

    const QByteArray accented = "Perché più caffè";
    QTest::newRow("argument") << QStringList{QStringLiteral("--matrix"), QString::fromUtf8(accented)} << QByteArray()
                              << accented << 0;
    // The explicit length 18 is needed: without it the array would stop at the NUL and hold 17
    // bytes. The count is 8 for "riga 1" with CR LF, 7 for the second line up to its space, 2 for
    // the accented letter and 1 for the NUL. A line end rewritten or a byte dropped on the way
    // changes the matrix.
    QTest::newRow("standard input keeps every byte")
        << QStringList{QStringLiteral("--matrix"), QStringLiteral("-")}
        << QByteArray("riga 1\r\nriga\t2 \xC3\xA8\x00", 18) << QByteArray("riga 1\r\nriga\t2 \xC3\xA8\x00", 18) << 0;
    QTest::newRow("level H") << QStringList{QStringLiteral("--ecc"), QStringLiteral("H"), QStringLiteral("--matrix"),
                                            QStringLiteral("ART-0001")}
                             << QByteArray() << QByteArray("ART-0001") << 4;
    // After "--" a word that starts with dashes is text, although the command has an option of
    // that very name.
    QTest::newRow("text after --") << QStringList{QStringLiteral("--matrix"), QStringLiteral("--"),
                                                  QStringLiteral("--strict")}
                                   << QByteArray() << QByteArray("--strict") << 0;
    // Qt's own start-up options are ours to read: none of them is taken by Qt.
    QTest::newRow("text that Qt would take for itself")
        << QStringList{QStringLiteral("--matrix"), QStringLiteral("--"), QStringLiteral("-reverse")} << QByteArray()
        << QByteArray("-reverse") << 0;
}

void TestCliQr::printsTheMatrix()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, text);
    QFETCH(int, eccOption);

    const CliRun run = RunQr(options, input);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, ExpectedMatrix(text, eccOption));
}

void TestCliQr::bitmapMatchesTheControl()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cli.bmp"));
    // The dash is outside ASCII, so the text also checks that the argument reaches the encoder as
    // the same UTF-8 bytes the control is given below.
    const QByteArray text = "Vite M6 x 30 inox – scaffale 3";
    const CliRun run = RunQr({QStringLiteral("--bmp"), path, QString::fromUtf8(text)});
    QCOMPARE(run.exitCode, 0);

    // The program's control with the command's defaults writes the same file.
    TBarcodeQR bar;
    // These values have to stay equal to the command's defaults for size, strictness and
    // background. A default changed on one side alone makes the byte comparison fail.
    bar.resize(124, 120);
    bar.setStrictSize(false);
    bar.setBackgroundColor(QColor(0xFF, 0xFF, 0xE1));
    bar.setTextUtf8(text);
    const QString reference = dir.filePath(QStringLiteral("control.bmp"));
    QString error;
    QVERIFY(bar.WriteBitmapFile(reference, &error));
    // Whole files are compared, so the bitmap's headers must match as well as its pixels.
    QCOMPARE(FileBytes(path), FileBytes(reference));
}

void TestCliQr::bitmapOptionsAreApplied()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strict.bmp"));
    // Width and height differ on purpose: the shorter side, 90, sets the symbol's size, and the
    // rest of the 200 pixels must be filled with background.
    const CliRun run = RunQr({QStringLiteral("--strict"), QStringLiteral("--width"), QStringLiteral("200"),
                              QStringLiteral("--height"), QStringLiteral("90"), QStringLiteral("--background"),
                              QStringLiteral("FFFFFF"), QStringLiteral("--foreground"), QStringLiteral("1F4E8C"),
                              QStringLiteral("--bmp"), path, QStringLiteral("ABC")});
    QCOMPARE(run.exitCode, 0);
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(200, 90));
    // Version 1, T = 29: cut to 87, s = 3; the finder starts at pixel 12.
    QCOMPARE(image.pixelColor(12, 12), QColor(0x1F, 0x4E, 0x8C));
    // The quiet zone is 4 modules of 3 pixels, so it covers pixels 0 to 11, and 11 is its last
    // light column before the finder.
    QCOMPARE(image.pixelColor(11, 12), QColor(Qt::white));
    // The symbol with its quiet zone takes 29 x 3 = 87 pixels, 0 to 86. Pixel 87 is the first one
    // beyond it and must have the background colour.
    QCOMPARE(image.pixelColor(87, 12), QColor(Qt::white));

    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    GreyPicture picture{grey.width(), grey.height(), {}};
    // Rows are copied one at a time, width bytes each, because QImage pads its scan lines to a
    // multiple of four bytes. With another width, one copy of the whole buffer would carry the
    // padding into the picture and shift the rows.
    for (int y = 0; y < grey.height(); ++y)
        picture.pixels.insert(picture.pixels.end(), grey.constScanLine(y), grey.constScanLine(y) + grey.width());
    QCOMPARE(ReadQrSymbol(picture), std::optional<std::string>("ABC"));
}

void TestCliQr::tooLongInputExitsWithFive()
{
    QTemporaryDir dir;
    // The largest symbol, version 40 at level L, holds 2953 bytes in byte mode, so this is one
    // byte too many whatever the level.
    const QByteArray text(2954, 'a');
    for (const QString& target : {QStringLiteral("--matrix"), QStringLiteral("--bmp")}) {
        QStringList args{target};
        if (target == QLatin1String("--bmp"))
            args << dir.filePath(QStringLiteral("long.bmp"));
        args << QStringLiteral("-");
        const CliRun run = RunQr(args, text);
        QCOMPARE(run.exitCode, 5);
        QCOMPARE(run.message(), QByteArray("velmora-cli: il testo è troppo lungo per un simbolo QR con il livello "
                                           "di correzione scelto"));
        // A refused text must leave nothing on standard output, not even the header line of the
        // matrix.
        QVERIFY(run.out.isEmpty());
    }
    // Checked after the loop, once the --bmp call has run: the refusal must not leave an empty or
    // partial file behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("long.bmp"))));
}

void TestCliQr::badOptionsGiveUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no text") << QStringList{QStringLiteral("--matrix")};
    QTest::newRow("two texts") << QStringList{QStringLiteral("--matrix"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("neither target") << QStringList{QStringLiteral("abc")};
    QTest::newRow("both targets") << QStringList{QStringLiteral("--matrix"), QStringLiteral("--bmp"),
                                                 QStringLiteral("x.bmp"), QStringLiteral("abc")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--matrx"), QStringLiteral("abc")};
    QTest::newRow("bad level") << QStringList{QStringLiteral("--ecc"), QStringLiteral("X"), QStringLiteral("--matrix"),
                                              QStringLiteral("abc")};
    // The width has no use in a matrix, yet a bad value is still refused, as is the bad colour in
    // the next row.
    QTest::newRow("zero width") << QStringList{QStringLiteral("--width"), QStringLiteral("0"),
                                               QStringLiteral("--matrix"), QStringLiteral("abc")};
    // Six characters, as a colour needs, but G is no hexadecimal digit: the length alone isn't
    // enough to accept it.
    QTest::newRow("bad colour") << QStringList{QStringLiteral("--background"), QStringLiteral("FFFFG1"),
                                               QStringLiteral("--matrix"), QStringLiteral("abc")};
    // The option is the last argument, so there is nothing after it to take as its value.
    QTest::newRow("missing value") << QStringList{QStringLiteral("--matrix"), QStringLiteral("abc"),
                                                  QStringLiteral("--height")};
    QTest::newRow("empty text") << QStringList{QStringLiteral("--matrix"), QString()};
    // An option of Qt's own is no option of the command: Qt is given none of the arguments.
    QTest::newRow("Qt's platform option") << QStringList{QStringLiteral("-platform"), QStringLiteral("minimal"),
                                                         QStringLiteral("--matrix"), QStringLiteral("abc")};
}

void TestCliQr::badOptionsGiveUsage()
{
    QFETCH(QStringList, args);
    const CliRun run = RunQr(args);
    // The same four checks hold for each row: exit code 2, a message that opens with the program's
    // name, the usage of this subcommand on standard error, and an empty standard output.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.message().startsWith("velmora-cli: "), run.err.constData());
    QVERIFY2(run.err.contains("\nUso: velmora-cli qr "), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

void TestCliQr::standardInputMustBeUtf8()
{
    // A Latin-1 "è": refused, not encoded as a replacement character.
    const CliRun run = RunQr({QStringLiteral("--matrix"), QStringLiteral("-")}, QByteArray("caff\xE8"));
    // In UTF-8 the byte E8 opens a sequence of three bytes, and here the input ends right after
    // it, so the text can't be decoded.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.message(), QByteArray("velmora-cli: lo standard input non è testo UTF-8 valido"));
    QVERIFY(run.out.isEmpty());
}

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output has to be included here,
// after the class, or its meta-object code would be missing at link time.
VELMORA_GUI_TEST_MAIN(TestCliQr)
#include "test_cli_qr.moc"
