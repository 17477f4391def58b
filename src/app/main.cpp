#include "app/startup.h"
#include "app/windowwiring.h"
#include "ledger/ledger.h"
#include "platform/appcontext.h"
#include "platform/appsetup.h"
#include "platform/problemlog.h"
#include "platform/programfolder.h"
#include "platform/qtdesktopshell.h"
#include "platform/qtmessages.h"
#include "platform/systemclock.h"
#include "platform/windowregistry.h"
#include "report/qtreportsink.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    // Main-level windows hand the screen to each other by hiding themselves; the program ends
    // only when the login or the launcher ask for it.
    QApplication::setQuitOnLastWindowClosed(false);

    QtMessages messages;
    QtDesktopShell shell;
    SystemClock clock;
    QtReportSink reports(messages);
    WindowRegistry windows;

    AppContext ctx;
    ctx.programFolder = ProgramFolderOf(QCoreApplication::applicationFilePath());
    ProblemLog::SetFolder(ctx.programFolder);
    ctx.messages = &messages;
    ctx.shell = &shell;
    ctx.clock = &clock;
    ctx.reports = &reports;
    ctx.windows = &windows;
    ctx.terminate = [] { QCoreApplication::quit(); };

    // Movements left pending by a copy of the program that stopped while saving agree with the
    // cards again before anything is shown; a ledger that cannot be used is said when it is used.
    SettlePendingMovements(ctx.programFolder);
    WireWindowLinks(ctx);
    CreateStartupWindows(ctx);
    if (QWidget* first = FirstWindow(ctx))
        windows.showMainLevel(first);
    return app.exec();
}
