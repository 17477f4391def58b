#pragma once
#include "archive/schedaarticolo.h"
#include "platform/textrules.h"

// Whether a field of the card may hold a line break: not the code, the phone numbers and the
// e-mail addresses (a line break there can only be a mistake, or a header smuggled into a mail).
LineBreaks LineBreaksOf(Campo field);

// The first control character the field may not hold, or -1 (see ForbiddenControl).
inline int ForbiddenControlIn(Campo field, std::string_view utf8)
{
    return ForbiddenControl(utf8, LineBreaksOf(field));
}
