/*
 * Builds a 24-bit BMP in memory, then hands it to the atomic file writer. EncodeBmp24 works out
 * the sizes, fills the headers and copies the pixels; WriteBmpFile turns its empty result into an
 * error message before any file is touched.
 */
#include "qr/bmpfile.h"

#include "platform/atomicfile.h"

#include <QDir>

#include <cstdint>
#include <limits>

namespace {

constexpr int kHeadersSize = 14 + 40;
constexpr std::uint32_t kPixelsPerMetre = 100;

void PutLe16(char* at, std::uint16_t value)
{
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}

// Low byte first, whatever the host's byte order: 44694 (0xAE96) is stored as 96 AE 00 00.
void PutLe32(char* at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

} // namespace

std::optional<QByteArray> EncodeBmp24(const RgbImage& image)
{
    const std::uint64_t width = static_cast<std::uint64_t>(image.width());
    const std::uint64_t height = static_cast<std::uint64_t>(image.height());
    // Rounds up to a multiple of four: width 5 needs 15 bytes and gets 16, width 124 needs 372 and
    // keeps them.
    const std::uint64_t rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint64_t pixelBytes = rowBytes * height;
    const std::uint64_t fileBytes = kHeadersSize + pixelBytes;
    // The sizes are computed in 64 bits, so they do not wrap before this test.
    if (fileBytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;

    // The zeros also serve as row padding and as the header fields not set below.
    QByteArray out(static_cast<qsizetype>(fileBytes), '\0');
    char* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    PutLe32(p + 2, static_cast<std::uint32_t>(fileBytes));
    PutLe32(p + 10, kHeadersSize);
    PutLe32(p + 14, 40);
    PutLe32(p + 18, static_cast<std::uint32_t>(width));
    PutLe32(p + 22, static_cast<std::uint32_t>(height));
    PutLe16(p + 26, 1);
    PutLe16(p + 28, 24);
    PutLe32(p + 30, 0);
    PutLe32(p + 34, static_cast<std::uint32_t>(pixelBytes));
    PutLe32(p + 38, kPixelsPerMetre);
    PutLe32(p + 42, kPixelsPerMetre);

    for (int y = 0; y < image.height(); ++y) {
        // A positive height in the header means bottom row first: with 120 rows, y = 0 lands in
        // stored row 119.
        char* row = p + kHeadersSize + static_cast<std::ptrdiff_t>(rowBytes) * (image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.pixel(x, y);
            char* pixel = row + std::ptrdiff_t{3} * x;
            pixel[0] = static_cast<char>(c.blue);
            pixel[1] = static_cast<char>(c.green);
            pixel[2] = static_cast<char>(c.red);
        }
    }
    return out;
}

bool WriteBmpFile(const QString& fileName, const RgbImage& image, QString* error)
{
    const std::optional<QByteArray> bytes = EncodeBmp24(image);
    if (!bytes) {
        if (error)
            *error = QDir::toNativeSeparators(fileName) + QStringLiteral(": immagine troppo grande per il formato BMP");
        return false;
    }
    return WriteFileAtomically(fileName, *bytes, error, Durability::CacheOnly);
}
