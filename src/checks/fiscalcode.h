#pragma once

#include <string_view>

// True when the 16-byte, upper-case personal fiscal code ends with the
// check letter computed from its first 15 characters. Any text of another
// length, or holding a character outside the range '0'..'Z', is not valid.
bool IsValidFiscalCode(std::string_view code);
