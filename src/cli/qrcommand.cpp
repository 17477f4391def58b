#include "cli/qrcommand.h"

#include "qr/barcodeqr.h"
#include "qr/qrencoder.h"

#include <QColor>
#include <QFile>

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr const char* kUsage = "qr [--ecc auto|L|M|Q|H] [--width W] [--height H] [--strict] [--background RRGGBB] "
                               "[--foreground RRGGBB] (--bmp FILE | --matrix) TEXT";
constexpr int kMaxSide = 10000;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

struct QrOptions
{
    TBarcodeQR_ECCLevel level = eBarcodeQR_ECCLevel_Auto;
    int width = 124;
    int height = 120;
    bool strict = false;
    QColor background{0xFF, 0xFF, 0xE1}; // the tooltip colour of the program's windows
    QColor foreground{0, 0, 0};
    QString bmpFile;
    bool matrix = false;
    QString text; // "-": the bytes come from standard input
};

int Usage(const char* problem)
{
    std::fprintf(stderr, "%s\nUso: velmora-cli %s\n", problem, kUsage);
    return kExitUsage;
}

std::optional<TBarcodeQR_ECCLevel> ParseLevel(const QString& value)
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

std::optional<int> ParseSide(const QString& value)
{
    bool ok = false;
    const int side = value.toInt(&ok);
    if (!ok || side < 1 || side > kMaxSide)
        return std::nullopt;
    return side;
}

std::optional<QColor> ParseColour(const QString& value)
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

// Returns the options, or the message of the first bad argument.
std::optional<QrOptions> ParseOptions(const QStringList& args, const char** problem)
{
    QrOptions options;
    bool haveText = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool isOption = !optionsEnded && arg.startsWith(QLatin1String("--"));
        if (!isOption) {
            if (haveText) {
                *problem = "Un solo TESTO, per favore.";
                return std::nullopt;
            }
            options.text = arg;
            haveText = true;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--strict")) {
            options.strict = true;
            continue;
        }
        if (arg == QLatin1String("--matrix")) {
            options.matrix = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            *problem = "Manca il valore di un'opzione.";
            return std::nullopt;
        }
        const QString& value = args[++i];
        if (arg == QLatin1String("--ecc")) {
            const auto level = ParseLevel(value);
            if (!level) {
                *problem = "Livello di correzione non valido.";
                return std::nullopt;
            }
            options.level = *level;
        } else if (arg == QLatin1String("--width") || arg == QLatin1String("--height")) {
            const auto side = ParseSide(value);
            if (!side) {
                *problem = "Larghezza e altezza vanno da 1 a 10000 pixel.";
                return std::nullopt;
            }
            (arg == QLatin1String("--width") ? options.width : options.height) = *side;
        } else if (arg == QLatin1String("--background") || arg == QLatin1String("--foreground")) {
            const auto colour = ParseColour(value);
            if (!colour) {
                *problem = "Colore non valido: servono sei cifre esadecimali RRGGBB.";
                return std::nullopt;
            }
            (arg == QLatin1String("--background") ? options.background : options.foreground) = *colour;
        } else if (arg == QLatin1String("--bmp")) {
            options.bmpFile = value;
        } else {
            *problem = "Opzione sconosciuta.";
            return std::nullopt;
        }
    }
    if (!haveText) {
        *problem = "Manca il TESTO.";
        return std::nullopt;
    }
    if (options.matrix == !options.bmpFile.isEmpty()) {
        *problem = "Indicare --bmp FILE oppure --matrix.";
        return std::nullopt;
    }
    return options;
}

QByteArray ReadStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

int PrintMatrix(const QByteArray& text, TBarcodeQR_ECCLevel level)
{
    TQrSymbolData symbol;
    symbol.QuietZone = 4;
    symbol.EccOption = static_cast<int>(level);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                              static_cast<std::size_t>(text.size()));
    const int result = EncodeQr(symbol, bytes);
    if (result != kQrEncodeOk) {
        std::fprintf(stderr, "%s\n", symbol.ErrorText.c_str());
        return result;
    }
    std::printf("version %d level %c mask %d\n", symbol.Version, symbol.Level, symbol.Mask);
    std::string line(static_cast<std::size_t>(symbol.Size) + 1, '\n');
    for (int r = 0; r < symbol.Size; ++r) {
        for (int c = 0; c < symbol.Size; ++c)
            line[static_cast<std::size_t>(c)] = symbol.IsDark(r, c) ? '1' : '0';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return 0;
}

int WriteBitmap(const QByteArray& text, const QrOptions& options)
{
    TBarcodeQR bar;
    bar.resize(options.width, options.height);
    bar.setStrictSize(options.strict);
    bar.setBackgroundColor(options.background);
    bar.setForegroundColor(options.foreground);
    bar.setECCLevel(options.level);
    bar.setTextUtf8(text);
    if (bar.Symbol() != nullptr && bar.Symbol()->Size == 0) {
        std::fprintf(stderr, "%s\n", bar.Symbol()->ErrorText.c_str());
        return kQrEncodeTooLong;
    }
    QString error;
    if (!bar.WriteBitmapFile(options.bmpFile, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return kExitWriteFailed;
    }
    return 0;
}

int RunQr(const QStringList& args)
{
    const char* problem = "";
    const std::optional<QrOptions> options = ParseOptions(args, &problem);
    if (!options)
        return Usage(problem);

    const QByteArray text = options->text == QLatin1String("-") ? ReadStandardInput() : options->text.toUtf8();
    if (options->matrix) {
        if (text.isEmpty())
            return Usage("Il TESTO è vuoto: non c'è nessun simbolo da stampare.");
        return PrintMatrix(text, options->level);
    }
    return WriteBitmap(text, *options);
}

} // namespace

CliCommand QrCommand()
{
    return {"qr", kUsage, RunQr};
}
