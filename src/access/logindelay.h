#pragma once
#include <chrono>

// The wait the login imposes after wrong passwords: none for the first three in a row, then
// one second before the next try, twice as long after each further wrong one, at most 30 s. It
// slows down guessing while a mistyped password costs nothing.
class LoginDelay
{
public:
    void wrongPassword() { ++m_wrongInARow; }
    void rightPassword() { m_wrongInARow = 0; }

    // How long the next try must wait after the wrong passwords so far.
    std::chrono::seconds beforeNextTry() const;

private:
    int m_wrongInARow = 0;
};
