#pragma once
#include <QString>

// The lengths of the codes, in UTF-8 bytes: also the typing limits of the dialogs' boxes.
inline constexpr int kFiscalCodeLength = 16;
inline constexpr int kVatNumberLength = 11;

enum class TaxCheck
{
    WrongLength, // the text is not a code of the right length: nothing else is judged
    Invalid,
    Valid
};

// The check of a typed personal fiscal code, letters compared in capitals.
TaxCheck CheckFiscalCode(const QString& typed);

// The check of a typed VAT number, and the provincial office that issued it. A number whose check
// digit is right but whose office code names no office is invalid.
struct VatNumberCheck
{
    TaxCheck result = TaxCheck::WrongLength;
    QString office; // when valid: the office's name, trimmed of blanks
};
VatNumberCheck CheckVatNumber(const QString& typed);
