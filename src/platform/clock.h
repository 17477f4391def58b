#pragma once
#include <QDateTime>

// Date and time for print-out footers.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};
