/*
 * Turns each typed character back into the byte it may stand for, then accepts the result only if
 * it is valid UTF-8 beyond ASCII.
 */
#include "platform/scannedtext.h"

#include "platform/utf8check.h"
#include "platform/windows1252.h"

#include <QByteArray>

#include <algorithm>

std::optional<QString> Utf8ReadAsSingleBytes(const QString& typed)
{
    QByteArray bytes;
    bytes.reserve(typed.size());
    Utf8Check check;
    bool beyondAscii = false;
    for (const QChar c : typed) {
        char16_t code = c.unicode();
        if (code > 0xFF) {
            const auto* found = std::find(kWindows1252High.begin(), kWindows1252High.end(), code);
            if (found == kWindows1252High.end())
                return std::nullopt;
            // The table's first entry stands for byte 0x80, so the index gives the byte.
            code = static_cast<char16_t>(0x80 + (found - kWindows1252High.begin()));
        }
        const auto byte = static_cast<unsigned char>(code);
        beyondAscii = beyondAscii || byte >= 0x80;
        check.feed(byte);
        bytes.push_back(static_cast<char>(byte));
    }
    // "Ã¨" gives C3 A8, which reads as "è"; a lone "è" gives E8, an unfinished sequence, and is
    // refused.
    if (!beyondAscii || !check.valid())
        return std::nullopt;
    return QString::fromUtf8(bytes);
}
