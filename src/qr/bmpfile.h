#pragma once

#include "qr/rgbimage.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The picture as an uncompressed 24-bit Windows BMP: 54 bytes of headers, rows bottom-up
// in blue, green, red order, each padded with zeros to a multiple of four bytes.
// Empty when the picture is too large for the format's 32-bit sizes.
std::optional<QByteArray> EncodeBmp24(const RgbImage& image);

// Writes the picture as a BMP file, replacing any file of that name only once the new one
// is complete (without waiting for the disk: the file is rewritten before every use). On
// failure returns false and sets *error to the file name and the reason.
[[nodiscard]] bool WriteBmpFile(const QString& fileName, const RgbImage& image, QString* error);
