/*
 * Normalises typed text to capital UTF-8 bytes, tests the length first and only then the code
 * itself, so the validators get input of the exact size.
 */
#include "checks/taxchecks.h"

#include "checks/fiscalcode.h"
#include "checks/vatnumber.h"
#include "platform/textrules.h"

#include <string_view>

namespace {

// Copies nothing: bytes must outlive the view.
std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

TaxCheck CheckFiscalCode(const QString& typed)
{
    const QByteArray code = AsciiUpper(typed).toUtf8();
    if (code.size() != kFiscalCodeLength)
        return TaxCheck::WrongLength;
    return IsValidFiscalCode(View(code)) ? TaxCheck::Valid : TaxCheck::Invalid;
}

VatNumberCheck CheckVatNumber(const QString& typed)
{
    const QByteArray number = AsciiUpper(typed).toUtf8();
    // The default result is WrongLength.
    if (number.size() != kVatNumberLength)
        return {};
    const std::string_view digits = View(number);
    if (!IsValidVatNumber(digits))
        return {TaxCheck::Invalid, {}};
    // The 8th to 10th digits are the office code: for "12345678901" it is "890".
    const std::string_view office = VatOfficeName(digits.substr(7, 3));
    const QString name = TrimBlanks(QString::fromUtf8(office.data(), static_cast<qsizetype>(office.size())));
    if (name.isEmpty())
        return {TaxCheck::Invalid, {}};
    return {TaxCheck::Valid, name};
}
