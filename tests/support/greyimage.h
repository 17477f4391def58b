#pragma once
#include "support/qrreader.h"

#include <QImage>

// The image in 8-bit grey, as a scanner's camera sees it, for ReadQrSymbol.
GreyPicture GreyOf(const QImage& image);
