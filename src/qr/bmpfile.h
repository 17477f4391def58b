#pragma once

#include "qr/rgbimage.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A file that could not be written: which one and the system's reason.
struct FileWriteError {
    QString fileName;
    QString reason;

    // Italian text for the user.
    QString Message() const;
};

// The picture as an uncompressed 24-bit Windows BMP: 54 bytes of headers, rows bottom-up
// in blue, green, red order, each padded with zeros to a multiple of four bytes.
// Empty when the picture is too large for the format's 32-bit sizes.
std::optional<QByteArray> EncodeBmp24(const RgbImage& image);

// Writes the bytes beside the target and renames them over it, so a failed write never
// leaves a partial file.
std::optional<FileWriteError> WriteFileAtomically(const QString& fileName, const QByteArray& bytes);

std::optional<FileWriteError> WriteBmpFile(const QString& fileName, const RgbImage& image);
