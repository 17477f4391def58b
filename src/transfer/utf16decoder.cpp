/*
 * Decodes UTF-16 that arrives in pieces cut anywhere. decode pairs bytes into code units by byte
 * order, unit joins surrogates, and AppendUtf8 writes the result. An odd byte and a high surrogate
 * wait in members between calls, so one decoder serves one stream, with reset before another.
 */
#include "transfer/utf16decoder.h"

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

bool Utf16Decoder::decode(const char* data, std::size_t n, std::string& out)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (!m_haveByte) {
            m_byte = b;
            m_haveByte = true;
            continue;
        }
        m_haveByte = false;
        const auto u = static_cast<char16_t>(m_bigEndian ? (m_byte << 8) | b : (b << 8) | m_byte);
        if (!unit(u, out))
            return false;
    }
    return true;
}

bool Utf16Decoder::unit(char16_t u, std::string& out)
{
    // Zero can mean "none waiting" because a high surrogate is at least D800.
    if (m_high != 0) {
        if (!IsLow(u))
            return false;
        // Each half carries ten bits: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, in
        // hexadecimal.
        AppendUtf8(out, 0x10000 + ((char32_t(m_high) - 0xD800) << 10) + (char32_t(u) - 0xDC00));
        m_high = 0;
        return true;
    }
    if (IsLow(u))
        return false;
    if (IsHigh(u))
        m_high = u;
    else
        AppendUtf8(out, u);
    return true;
}

void Utf16Decoder::reset()
{
    // Clears the pending input, also after a failed decode; the byte order stays.
    m_haveByte = false;
    m_high = 0;
}
