/*
 * Gathers stateless rules for trimming, upper-casing, searching, cutting and checking text, some
 * with one version for Qt strings and one for UTF-8 bytes. The byte versions rely on multi-byte
 * characters having only bytes from 0x80 up, so a test for an ASCII character never hits part of
 * one. A returned string_view points into the caller's bytes, which must outlive it.
 */
#include "platform/textrules.h"
#include "platform/utf8check.h"

#include <algorithm>

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::string_view TrimBlanks(std::string_view bytes)
{
    std::size_t begin = 0;
    std::size_t end = bytes.size();
    // Without the cast, a signed char would make the bytes of "è" (C3 A8) negative, hence below
    // 0x20, and trim the letter away.
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 0x20)
        --end;
    return bytes.substr(begin, end - begin);
}

namespace {

bool isTrimmedByUnicodeTrim(QChar c)
{
    const char16_t u = c.unicode();
    // 0x7F to 0x9F are DEL and the C1 controls; isSpace adds the wider spaces, such as the
    // no-break space U+00A0.
    return u <= 0x20 || (u >= 0x7F && u <= 0x9F) || c.isSpace();
}

} // namespace

QString TrimUnicode(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedByUnicodeTrim(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedByUnicodeTrim(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin).toString();
}

QString AsciiUpper(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // The gap is 32: "a" (97) becomes "A" (65), while "è" stays as it is, unlike with toUpper.
        if (u >= u'a' && u <= u'z')
            c = QChar(u - (u'a' - u'A'));
    }
    return result;
}

std::string AsciiUpper(std::string_view bytes)
{
    std::string result(bytes);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    }
    return result;
}

bool ContainsAsciiFolded(std::string_view haystack, std::string_view upperNeedle)
{
    if (upperNeedle.size() > haystack.size())
        return false;
    const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; };
    // Only the haystack is folded, so a lower-case ASCII letter in the needle can never match.
    const auto it = std::search(haystack.begin(), haystack.end(), upperNeedle.begin(), upperNeedle.end(),
                                [&](char a, char b) { return upper(a) == b; });
    return it != haystack.end();
}

std::string_view CutUtf8(std::string_view bytes, std::size_t maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    // The size test above guarantees that bytes[maxBytes] exists. Cutting "aè" (61 C3 A8) to 2
    // looks at A8, steps back to C3 and returns "a".
    std::size_t cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that
    // would be split, and cut before it.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.substr(0, cut);
}

QString Utf8Text(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool IsValidUtf8(std::string_view bytes)
{
    Utf8Check check;
    for (const char b : bytes) {
        check.feed(static_cast<unsigned char>(b));
        // valid is also false in the middle of a character, so only a failure while idle ends the
        // loop early; the final call catches a sequence cut short.
        if (!check.valid() && check.idle())
            return false;
    }
    return check.valid();
}

bool SoloCifre(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

namespace {

template <class Unit>
bool IsForbiddenControl(Unit c, LineBreaks breaks)
{
    if (c >= 0x20 || c == '\t')
        return false;
    return breaks == LineBreaks::Refused || (c != '\r' && c != '\n');
}

} // namespace

// The result is the code itself, so a NUL gives 0: callers must compare with -1, not test for
// zero.
int ForbiddenControl(std::string_view utf8, LineBreaks breaks)
{
    for (const char c : utf8) {
        if (IsForbiddenControl(static_cast<unsigned char>(c), breaks))
            return static_cast<unsigned char>(c);
    }
    return -1;
}

int ForbiddenControl(QStringView text, LineBreaks breaks)
{
    for (const QChar c : text) {
        if (IsForbiddenControl(c.unicode(), breaks))
            return c.unicode();
    }
    return -1;
}

QString TerminalText(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These three come before the range test, which would otherwise show them as hexadecimal
        // codes.
        if (u == u'\n')
            shown += QStringLiteral("\\n");
        else if (u == u'\r')
            shown += QStringLiteral("\\r");
        else if (u == u'\t')
            shown += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f)
            shown += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (u >= 0x80 && u < 0xa0)
            shown += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}
