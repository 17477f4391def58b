/*
 * Locates label k in the sheet's template by element name, tests its area for ink, then decodes a
 * crop around its QR frame.
 */
#include "support/labelsheetink.h"

#include "labels/foglioetichette.h"
#include "support/greyimage.h"
#include "support/pageink.h"

QString LabelOnSheet(const QImage& page, double dpi, int k)
{
    static const ReportTemplate sheet = ModelloFoglioEtichette();
    const PageInk ink(page, dpi);
    // The label's outline and everything inside it.
    const QRectF whole = sheet.find(QStringLiteral("Taglio_E%1_Sopra").arg(k))->rect.adjusted(-2, -2, 2, 146);
    if (ink.blank(whole))
        return {};
    const QRectF frame = sheet.find(QStringLiteral("bmpCodiceQR_E%1").arg(k))->rect;
    const std::optional<std::string> text = ReadQrSymbol(GreyOf(ink.crop(frame.adjusted(-4, -4, 4, 4))));
    // Text that cannot be decoded also gives "-", whether the symbol is absent or unreadable.
    return text ? QString::fromStdString(*text) : QStringLiteral("-");
}
