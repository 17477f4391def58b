#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A small INI text (sections in square brackets, "key=value" lines) edited in place:
// reading finds a key, writing changes only the lines of that key and keeps every
// other line byte for byte, including comments, blank lines and line endings.
// Section and key names compare without regard to ASCII case; the first match wins.
class IniDocument
{
public:
    IniDocument() = default;
    static IniDocument FromBytes(const QByteArray& bytes);

    std::optional<QByteArray> Value(const QByteArray& section, const QByteArray& key) const;
    // Replaces the first line of the key in the section, or adds the key at the end
    // of the section, or adds the section at the end of the text.
    void SetValue(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    // Removes every line of the key from every section of that name.
    void RemoveKey(const QByteArray& section, const QByteArray& key);

    QByteArray ToBytes() const;

private:
    struct Line
    {
        QByteArray text;   // without its line ending
        QByteArray ending; // "\r\n", "\n", "\r" or empty for a last line without one
    };
    QList<Line> m_lines;
    QByteArray m_newline = "\r\n";
};

enum class IniFileError
{
    None,
    Unreadable,
    Unwritable
};

// Reads the whole file; a missing file reads as an empty document. With maxBytes >= 0, a file
// larger than that is not ours: Unreadable, and never read into memory.
IniFileError LoadIniFile(const QString& path, IniDocument& document, qint64 maxBytes = -1);
// Writes the document to a temporary file beside the target and renames it over the
// target, so a reader never sees a half-written file.
IniFileError SaveIniFile(const QString& path, const IniDocument& document);
