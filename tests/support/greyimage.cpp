/*
 * Turns an image into a packed grey picture, one byte per pixel, with no gaps between rows.
 */
#include "support/greyimage.h"

GreyPicture GreyOf(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    GreyPicture picture{grey.width(), grey.height(), {}};
    picture.pixels.reserve(static_cast<std::size_t>(grey.width()) * static_cast<std::size_t>(grey.height()));
    // QImage pads scan lines to four bytes: a row 5 pixels wide occupies 8, of which 5 are copied.
    for (int y = 0; y < grey.height(); ++y)
        picture.pixels.insert(picture.pixels.end(), grey.constScanLine(y), grey.constScanLine(y) + grey.width());
    return picture;
}
