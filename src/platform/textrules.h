#pragma once
#include <QString>
#include <string>
#include <string_view>

// Removes every character up to and including the space (code 32) at both ends, as the
// program does with every text taken from an edit box.
QString TrimBlanks(const QString& text);
std::string_view TrimBlanks(std::string_view bytes);

// Removes blanks, control characters and every kind of space (no-break spaces included) at
// both ends: the trim used for the summary lines of the list windows.
QString TrimUnicode(QStringView text);

// Upper case for the ASCII letters a–z only; every other character is kept as it is.
QString AsciiUpper(const QString& text);
std::string AsciiUpper(std::string_view bytes);
// Whether needle (already through AsciiUpper) occurs in the UTF-8 bytes of haystack as one
// contiguous text, ASCII letters compared without case and every other byte as it is. UTF-8
// never matches a character in the middle of another, so this is the test on the texts.
bool ContainsAsciiFolded(std::string_view haystack, std::string_view upperNeedle);

// Whether the bytes are well-formed UTF-8 (no overlong form, surrogate or code point beyond
// U+10FFFF, no sequence cut short): what QString::fromUtf8 takes without a replacement character.
bool IsValidUtf8(std::string_view bytes);

// Cuts UTF-8 bytes to at most maxBytes without splitting a multi-byte character.
std::string_view CutUtf8(std::string_view bytes, std::size_t maxBytes);

// The text of UTF-8 bytes (invalid sequences become replacement characters).
QString Utf8Text(std::string_view bytes);

// True when every character is a digit 0-9 (also for the empty text).
bool SoloCifre(const QString& text);

// Where a line break may stand in a text: kept in descriptions, locations and notes (where
// spreadsheets bring them), refused in codes, addresses and numbers (where it can only be an
// error or an injection into a mail header or a terminal).
enum class LineBreaks
{
    Refused,
    Kept
};

// The first control character (below the space) the text may not hold, or -1: a tab is always
// allowed, CR and LF only where line breaks are kept. ESC and the others are never stored.
int ForbiddenControl(std::string_view utf8, LineBreaks breaks);
int ForbiddenControl(QStringView text, LineBreaks breaks);

// The text for a terminal: control characters (C0, DEL and C1) shown as escapes ("\x1b",
// "\r", "\n", "\t"), so that nothing a card holds can move the cursor, colour the screen
// or start a line of its own.
QString TerminalText(QStringView text);
