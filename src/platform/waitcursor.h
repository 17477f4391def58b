#pragma once
#include <QCursor>
#include <QGuiApplication>

// The hourglass for as long as the object lives: set on creation, taken back on destruction,
// also when the work in between throws.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
