/*
 * Makes symbol records from bytes and converts them for printing, for the symbol control and for
 * print-outs without a window alike.
 */
#include "qr/printedqr.h"

#include "qr/qrencoder.h"

std::unique_ptr<TQrSymbolData> EncodeQrSymbol(std::span<const std::uint8_t> bytes, int eccOption)
{
    auto symbol = std::make_unique<TQrSymbolData>();
    symbol->QuietZone = QrQuietZoneModules;
    symbol->EccOption = eccOption;
    // The options travel in the record, so they are set before this call.
    EncodeQr(*symbol, bytes);
    return symbol;
}

PrintedSymbolPtr MakePrintedSymbol(const TQrSymbolData* symbol, unsigned background, unsigned foreground, int width,
                                   int height)
{
    auto printed = std::make_shared<PrintedSymbol>();
    printed->background = background;
    printed->foreground = foreground;
    printed->pictureWidth = width;
    printed->pictureHeight = height;
    // A missing or failed symbol still yields colours and picture size, but no modules.
    if (symbol && symbol->Size > 0) {
        printed->size = symbol->Size;
        printed->quietZone = symbol->QuietZone;
        printed->modules = symbol->Modules;
    }
    return printed;
}
