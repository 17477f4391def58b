/*
 * Implements Clock by reading the current local time at each call.
 */
#pragma once
#include "platform/clock.h"

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
