#pragma once
#include "platform/appcontext.h"
#include "platform/windowregistry.h"
#include "support/fakeclock.h"
#include "support/fakedesktopshell.h"
#include "support/fakemessages.h"
#include "support/imagereportsink.h"

#include <QTemporaryDir>

// A program context for one test: its own temporary program folder and the test doubles.
// The start-up registry is empty; a test creates the windows it needs with it. The window links
// are wired as the program wires them, to whatever start-up windows the test has created.
class TestContext
{
public:
    TestContext();
    ~TestContext();

    QString folder() const { return ctx.programFolder; }
    QString file(const QString& name) const { return ctx.programFolder + name; }

    QTemporaryDir dir;
    FakeMessages messages;
    FakeDesktopShell shell;
    FakeClock clock;
    ImageReportSink reports;
    WindowRegistry windows;
    AppContext ctx;
    int terminateRequests = 0;
};
