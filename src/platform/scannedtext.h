#pragma once
#include <QString>

#include <optional>

// A scanner that takes a symbol's UTF-8 bytes for Latin-1 or Windows-1252 types one character
// per byte: "Ã¨" for "è", "â‚¬" for "€". When every typed character stands for one byte in
// either reading, and those bytes are UTF-8 with at least one character beyond ASCII, the text
// they spell; nothing otherwise (plain ASCII, a text typed as it is meant).
std::optional<QString> Utf8ReadAsSingleBytes(const QString& typed);
