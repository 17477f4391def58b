/*
 * Decides by field whether line breaks are refused; a field not listed keeps them.
 */
#include "archive/fieldlinebreaks.h"

LineBreaks LineBreaksOf(Campo field)
{
    switch (field) {
    case Campo::Codice:
    case Campo::Tel:
    case Campo::Cel:
    case Campo::Email:
    case Campo::Pec:
        return LineBreaks::Refused;
    default:
        return LineBreaks::Kept;
    }
}
