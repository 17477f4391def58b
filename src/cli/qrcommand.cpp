/*
 * Encodes a text as a QR symbol and either writes it as a bitmap or prints its modules as rows of
 * digits. The options are checked in full before the text is read, so a bad option never waits on
 * standard input. The text then travels as UTF-8 bytes to printMatrix, which calls the encoder
 * directly, or to writeBitmap, which leaves encoding and drawing to TBarcodeQR. Both paths report
 * a text that does not fit with the same message and exit code.
 */
#include "cli/qrcommand.h"

#include "cli/drawingcommands.h"
#include "cli/symbolfile.h"
#include "qr/barcodeqr.h"
#include "qr/printsymbol.h"
#include "qr/qrencoder.h"

#include <QColor>

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace {

// Limit for each side on its own: the largest bitmap accepted is 10000 by 10000, one hundred
// million pixels.
constexpr int kMaxSide = 10000;

// Starts from usable defaults, so parseOptions only overwrites what the call sets.
struct QrOptions
{
    TBarcodeQR_ECCLevel level = eBarcodeQR_ECCLevel_Auto;
    // By default the symbol of the print-outs.
    int width = kPrintSymbolWidth;
    int height = kPrintSymbolHeight;
    QColor background = PrintSymbolBackground();
    QColor foreground{0, 0, 0};
};

// The case of the letters does not matter: auto and AUTO are the same. An unknown name gives
// nothing, and the caller words the message.
std::optional<TBarcodeQR_ECCLevel> parseLevel(const QString& value)
{
    const QString v = value.toUpper();
    if (v == QLatin1String("AUTO"))
        return eBarcodeQR_ECCLevel_Auto;
    if (v == QLatin1String("L"))
        return eBarcodeQR_ECCLevel_L;
    if (v == QLatin1String("M"))
        return eBarcodeQR_ECCLevel_M;
    if (v == QLatin1String("Q"))
        return eBarcodeQR_ECCLevel_Q;
    if (v == QLatin1String("H"))
        return eBarcodeQR_ECCLevel_H;
    return std::nullopt;
}

std::optional<int> parseSide(const QString& value)
{
    bool ok = false;
    const int side = value.toInt(&ok);
    if (!ok || side < 1 || side > kMaxSide)
        return std::nullopt;
    return side;
}

// Reads RRGGBB as one number and splits it by bytes: FF8000 gives red 255, green 128, blue 0. The
// length is tested first because a short form such as F80 would otherwise pass as the number
// 000F80.
std::optional<QColor> parseColour(const QString& value)
{
    if (value.size() != 6)
        return std::nullopt;
    bool ok = false;
    const uint rgb = value.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// The options' values; the message of the first bad one in *problem.
std::optional<QrOptions> parseOptions(const CliCall& call, QString* problem)
{
    QrOptions options;
    if (call.isSet(QStringLiteral("ecc"))) {
        const auto level = parseLevel(call.value(QStringLiteral("ecc")));
        if (!level) {
            *problem = QStringLiteral("livello di correzione non valido: serve auto, L, M, Q o H");
            return std::nullopt;
        }
        options.level = *level;
    }
    // Each name is paired with the address of the field it fills, so the value lands directly in
    // options; an absent option leaves its default.
    for (const auto& [name, side] :
         {std::pair{QStringLiteral("width"), &options.width}, std::pair{QStringLiteral("height"), &options.height}}) {
        if (!call.isSet(name))
            continue;
        const auto value = parseSide(call.value(name));
        if (!value) {
            *problem = QStringLiteral("larghezza e altezza vanno da 1 a %1 pixel").arg(kMaxSide);
            return std::nullopt;
        }
        *side = *value;
    }
    for (const auto& [name, colour] : {std::pair{QStringLiteral("background"), &options.background},
                                       std::pair{QStringLiteral("foreground"), &options.foreground}}) {
        if (!call.isSet(name))
            continue;
        const auto value = parseColour(call.value(name));
        if (!value) {
            *problem = QStringLiteral("colore non valido: servono sei cifre esadecimali RRGGBB");
            return std::nullopt;
        }
        *colour = *value;
    }
    // Equal answers mean that both outputs were asked for or neither was; exactly one is required.
    if (call.isSet(QStringLiteral("matrix")) == call.isSet(QStringLiteral("bmp"))) {
        *problem = QStringLiteral("indicare --bmp FILE oppure --matrix");
        return std::nullopt;
    }
    return options;
}

int printMatrix(const QByteArray& text, TBarcodeQR_ECCLevel level)
{
    TQrSymbolData symbol;
    symbol.QuietZone = 4;
    symbol.EccOption = static_cast<int>(level);
    // A view of the bytes of text, without a copy, so text must stay alive and unchanged while the
    // encoder runs.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                              static_cast<std::size_t>(text.size()));
    if (EncodeQr(symbol, bytes) != kQrEncodeOk)
        return CliCall::fail(SymbolTooLongMessage(), kCliTooLong);
    CliCall::print(
        QStringLiteral("version %1 level %2 mask %3").arg(symbol.Version).arg(QChar(symbol.Level)).arg(symbol.Mask));
    // One buffer serves every row: the loop overwrites the first Size characters and the newline
    // at the end stays. With a Size of 21, each row is written as 22 bytes.
    std::string line(static_cast<std::size_t>(symbol.Size) + 1, '\n');
    for (int r = 0; r < symbol.Size; ++r) {
        for (int c = 0; c < symbol.Size; ++c)
            line[static_cast<std::size_t>(c)] = symbol.isDark(r, c) ? '1' : '0';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return kCliOk;
}

int writeBitmap(const QByteArray& text, const QrOptions& options, const QString& file, bool strict)
{
    TBarcodeQR bar;
    bar.resize(options.width, options.height);
    bar.setStrictSize(strict);
    bar.setBackgroundColor(options.background);
    bar.setForegroundColor(options.foreground);
    bar.setECCLevel(options.level);
    bar.setTextUtf8(text);
    // Only a symbol that exists with size 0 counts as too long; a null symbol goes on to the
    // writing below.
    if (bar.symbol() != nullptr && bar.symbol()->Size == 0)
        return CliCall::fail(SymbolTooLongMessage(), kCliTooLong);
    QString error;
    if (!bar.WriteBitmapFile(file, &error))
        return CliCall::fail(error);
    return kCliOk;
}

int runQr(const CliCall& call)
{
    QString problem;
    const std::optional<QrOptions> options = parseOptions(call, &problem);
    if (!options)
        return call.usageError(problem);

    QByteArray text = call.argument(0).toUtf8();
    // A lone dash stands for standard input, so the text "-" itself can only be encoded by sending
    // it that way. The bytes read replace the argument as they are, with no conversion.
    if (call.argument(0) == QLatin1String("-")) {
        const std::optional<QByteArray> input = call.readStandardInput();
        if (!input)
            return kCliUsage;
        text = *input;
    }
    if (call.isSet(QStringLiteral("matrix"))) {
        if (text.isEmpty())
            return call.usageError(QStringLiteral("il TESTO è vuoto: non c'è nessun simbolo da stampare"));
        return printMatrix(text, options->level);
    }
    return writeBitmap(text, *options, call.value(QStringLiteral("bmp")), call.isSet(QStringLiteral("strict")));
}

} // namespace

CliCommand QrCommand()
{
    // The name, options and help come from the shared usage table; only the function to run is
    // attached here.
    CliCommand command = DrawingCommandUsages().qr;
    command.run = runQr;
    return command;
}
