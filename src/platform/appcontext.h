#pragma once
#include "platform/windowlinks.h"

#include <QString>
#include <functional>

class Messages;
class DesktopShell;
class Clock;
class ReportSink;
class WindowRegistry;

// What every window needs from the program: where its files are, the services it talks to, the
// windows created at start-up and the links to the other windows. Passed to each window; there
// are no globals.
struct AppContext
{
    QString programFolder; // with a trailing separator
    QString userGuide;     // the user guide, Guida.pdf
    Messages* messages = nullptr;
    DesktopShell* shell = nullptr;
    Clock* clock = nullptr;
    ReportSink* reports = nullptr;
    WindowRegistry* windows = nullptr;
    WindowLinks links;
    // Ends the program (the message loop ends and every window is destroyed).
    std::function<void()> terminate;
    // Keeps (true) or lets go (false) this copy's presence on the program folder, which tells a
    // restore that the folder is in use: a restore from the windows lets it go while it runs.
    std::function<void(bool)> presence;
};
