#pragma once
#include <QString>
#include <functional>

class Messages;
class DesktopShell;
class Clock;
class ReportSink;
class WindowRegistry;

// What every window needs from the program: where its files are, the services it talks to and
// the windows created at start-up. Passed to each window; there are no globals.
struct AppContext
{
    QString programFolder; // with a trailing separator
    Messages* messages = nullptr;
    DesktopShell* shell = nullptr;
    Clock* clock = nullptr;
    ReportSink* reports = nullptr;
    WindowRegistry* windows = nullptr;
    // Ends the program (the message loop ends and every window is destroyed).
    std::function<void()> terminate;
};
