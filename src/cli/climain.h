#pragma once
#include "cli/clicommand.h"
#include "cli/commands.h"
#include "config/velmora_config.h"
#include "ledger/ledgerlock.h"
#include "platform/coresetup.h"

#include <QCoreApplication>

#include <cstdio>

// The main() of velmora-cli and of velmora-cli-draw, on the application each needs, set up by
// setUp, with the drawing commands as that program has them.
template <class Application>
int RunCliProgram(int argc, char* argv[], void (*setUp)(Application&), const DrawingCommands& drawing)
{
    InstallSeriousMessagesOnly();
    // The arguments are the commands' own: Qt is given none of them to interpret.
    std::vector<QByteArray> arguments(argv + 1, argv + argc);
    int qtArgc = 1;
    Application app(qtArgc, argv);
    QCoreApplication::setApplicationVersion(QString::fromUtf8(velmora::config::kVersion));
    setUp(app);
    // A command that must wait for another copy (an import) says so rather than seem to hang.
    SetLedgerWaitNotice([](const QString& text) {
        std::fprintf(stderr, "velmora-cli: %s\n", text.toUtf8().constData());
        std::fflush(stderr);
    });
    return RunCli(arguments, CliCommands(drawing));
}
