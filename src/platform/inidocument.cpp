/*
 * Splits INI bytes into lines that keep their own endings, finds and edits keys on those lines,
 * and joins them again. Lines are classified as section or key afresh on each pass, so there is no
 * index to keep in step with the edits. Loading and saving handle the document as a whole, and
 * edits stay in memory until it is saved.
 */
#include "platform/inidocument.h"

#include "platform/atomicfile.h"
#include "platform/textrules.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Characters up to the space are not part of a name or a value.
QByteArray TrimmedBytes(const QByteArray& text)
{
    const std::string_view trimmed = TrimBlanks(std::string_view(text.constData(), text.size()));
    return QByteArray(trimmed.data(), qsizetype(trimmed.size()));
}

bool SameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<QByteArray> SectionName(const QByteArray& line)
{
    const QByteArray trimmed = TrimmedBytes(line);
    if (trimmed.size() < 2 || trimmed.front() != '[')
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return std::nullopt;
    // Text after the bracket is ignored: "[ Main ] x" gives "Main", and "[]" gives an empty name
    // rather than nothing.
    return TrimmedBytes(trimmed.mid(1, close - 1));
}

bool IsComment(const QByteArray& trimmed)
{
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The key of a "key=value" line, or nothing for any other line.
std::optional<QByteArray> KeyName(const QByteArray& line)
{
    const QByteArray trimmed = TrimmedBytes(line);
    if (trimmed.isEmpty() || IsComment(trimmed))
        return std::nullopt;
    // The position is taken in the untrimmed line, as in Value(). The first "=" separates, so
    // "a=b=c" has the key "a" and the value "b=c".
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0)
        return std::nullopt;
    const QByteArray key = TrimmedBytes(line.left(equals));
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

} // namespace

IniDocument IniDocument::FromBytes(const QByteArray& bytes)
{
    IniDocument document;
    bool endingSeen = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype pos = start;
        while (pos < bytes.size() && bytes[pos] != '\n' && bytes[pos] != '\r')
            ++pos;
        Line line{bytes.mid(start, pos - start), {}};
        if (pos < bytes.size()) {
            // "\r\n" must count as one ending; taken as two it would add an empty line between
            // every two lines.
            const qsizetype width = (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2 : 1;
            line.ending = bytes.mid(pos, width);
            pos += width;
            // The first ending found becomes the one for added lines. A text without any keeps the
            // default "\r\n".
            if (!endingSeen) {
                document.m_newline = line.ending;
                endingSeen = true;
            }
        }
        document.m_lines.append(line);
        start = pos;
    }
    return document;
}

std::optional<QByteArray> IniDocument::Value(const QByteArray& section, const QByteArray& key) const
{
    bool inSection = false;
    for (const Line& line : m_lines) {
        if (const auto name = SectionName(line.text)) {
            // The search goes on through later sections of the same name, so a key missing from
            // the first can still be found in a repeated one.
            inSection = SameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        const auto lineKey = KeyName(line.text);
        if (lineKey && SameName(*lineKey, key)) {
            return TrimmedBytes(line.text.mid(line.text.indexOf('=') + 1));
        }
    }
    return std::nullopt;
}

void IniDocument::SetValue(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    const QByteArray text = key + '=' + value;
    bool inSection = false;
    qsizetype lastOfSection = -1; // last non-blank line of the first matching section
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (const auto name = SectionName(m_lines[i].text)) {
            // A repeated section of the same name is not searched. A key found only there is added
            // to the first section, where Value() meets it first.
            if (lastOfSection >= 0)
                break; // the first matching section has ended
            inSection = SameName(*name, section);
            if (inSection)
                lastOfSection = i;
            continue;
        }
        if (!inSection)
            continue;
        const auto lineKey = KeyName(m_lines[i].text);
        if (lineKey && SameName(*lineKey, key)) {
            // The whole text is replaced, including the old spelling of the key and any blanks
            // around "=", but the line keeps its own ending.
            m_lines[i].text = text;
            return;
        }
        // Blank lines do not count, so a new key goes before the gap that separates sections:
        // after "[A]", "x=1" and an empty line, the index stays at "x=1".
        if (!TrimmedBytes(m_lines[i].text).isEmpty())
            lastOfSection = i;
    }
    // The line before the new one must end, or the two would run together.
    auto endLine = [this](qsizetype index) {
        if (index >= 0 && m_lines[index].ending.isEmpty())
            m_lines[index].ending = m_newline;
    };
    if (lastOfSection >= 0) {
        endLine(lastOfSection);
        m_lines.insert(lastOfSection + 1, Line{text, m_newline});
        return;
    }
    // In an empty document the index is -1 and nothing needs ending.
    endLine(m_lines.size() - 1);
    m_lines.append(Line{'[' + section + ']', m_newline});
    m_lines.append(Line{text, m_newline});
}

void IniDocument::RemoveKey(const QByteArray& section, const QByteArray& key)
{
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size();) {
        if (const auto name = SectionName(m_lines[i].text)) {
            inSection = SameName(*name, section);
            ++i;
            continue;
        }
        const auto lineKey = inSection ? KeyName(m_lines[i].text) : std::nullopt;
        if (lineKey && SameName(*lineKey, key)) {
            // The index stays, because the next line has moved into this place; advancing would
            // skip it.
            m_lines.removeAt(i);
        } else {
            ++i;
        }
    }
}

QByteArray IniDocument::ToBytes() const
{
    QByteArray bytes;
    for (const Line& line : m_lines)
        bytes += line.text + line.ending;
    return bytes;
}

IniFileError LoadIniFile(const QString& path, IniDocument& document, qint64 maxBytes)
{
    // Cleared first, so after a missing file or an error the caller holds an empty document and
    // not the previous content.
    document = IniDocument();
    QFile file(path);
    if (!file.exists())
        return IniFileError::None;
    const bool limited = maxBytes >= 0;
    if (QFileInfo(path).isDir() || (limited && file.size() > maxBytes) || !file.open(QIODevice::ReadOnly))
        return IniFileError::Unreadable;
    // One byte beyond the limit tells a file that grew since its size was taken.
    const QByteArray bytes = limited ? file.read(maxBytes + 1) : file.readAll();
    // The size is checked again on the bytes actually read: with a limit of 100, a read that
    // returns 101 bytes is refused.
    if (file.error() != QFileDevice::NoError || (limited && bytes.size() > maxBytes))
        return IniFileError::Unreadable;
    document = IniDocument::FromBytes(bytes);
    return IniFileError::None;
}

IniFileError SaveIniFile(const QString& path, const IniDocument& document)
{
    return WriteFileAtomically(path, document.ToBytes(), nullptr) ? IniFileError::None : IniFileError::Unwritable;
}
