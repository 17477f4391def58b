/*
 * Fixed numeric patterns; an invalid date or time gives an empty string.
 */
#include "platform/dates.h"

QString FormatDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString FormatTime(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}
