#pragma once
#include <QDateTime>
#include <QString>

// Dates are shown as "dd/mm/yyyy" and times as "hh:mm:ss", whatever the system locale.
QString FormatDate(const QDate& date);
QString FormatTime(const QTime& time);
