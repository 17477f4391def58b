#pragma once
#include "platform/clock.h"

// A clock that always gives the same moment (15/12/2026 10:30:45 unless set).
class FakeClock final : public Clock
{
public:
    QDateTime now() const override { return moment; }
    QDateTime moment{QDate(2026, 12, 15), QTime(10, 30, 45)};
};
