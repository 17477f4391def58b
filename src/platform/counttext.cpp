/*
 * Exactly 1 takes the singular words; every other count, negative ones included, takes the plural.
 */
#include "platform/counttext.h"

QString CountText(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
}

QString CardCountText(int count)
{
    return CountText(count, "scheda", "schede");
}
