/*
 * Fills the context with the temporary folder and pointers to the object's own doubles, then wires
 * the window links once those are in place.
 */
#include "support/testcontext.h"
#include "app/windowwiring.h"
#include "platform/programfolder.h"

TestContext::TestContext()
{
    ctx.programFolder = WithTrailingSeparator(dir.path());
    ctx.userGuide = ctx.programFolder + QStringLiteral("Guida.pdf");
    ctx.messages = &messages;
    ctx.shell = &shell;
    ctx.clock = &clock;
    ctx.reports = &reports;
    ctx.windows = &windows;
    ctx.terminate = [this] { ++terminateRequests; };
    WireWindowLinks(ctx);
}

TestContext::~TestContext() = default;
