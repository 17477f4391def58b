#include "app/automaticbackup.h"
#include "app/datafolder.h"
#include "app/programusage.h"
#include "app/startup.h"
#include "app/tfrmavvio.h"
#include "app/tfrmcartelladati.h"
#include "app/windowwiring.h"
#include "backup/backupfiles.h"
#include "backup/restorebackup.h"
#include "config/velmora_config.h"
#include "ledger/ledger.h"
#include "platform/appcontext.h"
#include "platform/appsetup.h"
#include "platform/folderpresence.h"
#include "platform/problemlog.h"
#include "platform/programfolder.h"
#include "platform/qtdesktopshell.h"
#include "platform/qtmessages.h"
#include "platform/systemclock.h"
#include "platform/windowregistry.h"
#include "report/qtreportsink.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// "--help" and "--version" answer on standard output without opening a window; any other
// argument is left to Qt, as before.
bool answeredFromCommandLine(int argc, char* argv[], int* exitCode)
{
    if (argc != 2)
        return false;
    const char* argument = argv[1];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
        std::fputs(ProgramUsage().toUtf8().constData(), stdout);
    } else if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
        std::printf("velmora %s\n", velmora::config::kVersion);
    } else {
        return false;
    }
    *exitCode = 0;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    int exitCode = 0;
    if (answeredFromCommandLine(argc, argv, &exitCode))
        return exitCode;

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

    const QString executable = QCoreApplication::applicationFilePath();
    const UserPlaces user = CurrentUserPlaces();
    const QString personalFolder = WithTrailingSeparator(user.homeFolder) + QStringLiteral("Velmora/");
    const std::optional<QString> dataFolder =
        DataFolderAtStart(FindDataFolder(executable, user), user, messages, [&](const QString& proposed) {
            return TfrmCartellaDati::Ask(messages, personalFolder, proposed);
        });
    if (!dataFolder)
        return 1;

    AppContext ctx;
    ctx.programFolder = *dataFolder;
    ctx.userGuide = UserGuidePath(executable);
    ProblemLog::SetFolder(ctx.programFolder);
    ctx.messages = &messages;
    ctx.shell = &shell;
    ctx.clock = &clock;
    ctx.reports = &reports;
    ctx.windows = &windows;
    // While this copy runs, a restore into its folder is refused (FolderPresence).
    std::optional<FolderPresence> presence;
    // Taken again when it could not be had: a folder gets its archive with its first card.
    ctx.presence = [&](bool present) {
        if (present && presence && presence->held())
            return;
        presence.reset();
        if (present)
            presence.emplace(ctx.programFolder + ArchiveMember);
    };
    AutomaticBackup backups(ctx);
    ctx.terminate = [&backups] {
        backups.beforeClosing();
        QCoreApplication::quit();
    };

    // A restore cut short finishes before anything reads the data.
    QString unfinished;
    if (!CompleteInterruptedRestore(ctx.programFolder, &unfinished))
        messages.warning(nullptr, ApplicationTitle(), unfinished);
    ctx.presence(true);
    // Movements left pending by a copy of the program that stopped while saving agree with the
    // cards again before anything is shown; a ledger that cannot be used is said when it is used.
    SettlePendingMovements(ctx.programFolder);
    WireWindowLinks(ctx);
    CreateStartupWindows(ctx);
    if (auto* launcher = windows.find<TfrmAvvio>()) {
        QObject::connect(&backups, &AutomaticBackup::finished, launcher,
                         [launcher] { launcher->showBackupState(false); });
        backups.startIfDue();
        launcher->showBackupState(backups.running());
    }
    if (QWidget* first = FirstWindow(ctx))
        windows.showMainLevel(first);
    return app.exec();
}
