#pragma once

#include <string_view>

// True when the text has exactly 11 digits and the 11th is the check digit
// computed from the first ten.
bool IsValidVatNumber(std::string_view number);

// Name (UTF-8) of the provincial office that issued VAT numbers with the
// given three-digit office code (digits 8 to 10 of the number); empty when
// the code is not an office.
std::string_view VatOfficeName(std::string_view code);
