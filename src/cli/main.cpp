#include "cli/clicommand.h"
#include "cli/commands.h"
#include "platform/appsetup.h"

#include <QApplication>

#include <cstdio>

namespace {

// Qt's own diagnostics are for developers and in English: the command line says only its own
// messages, and Qt's serious failures.
void keepSeriousMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toUtf8().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    // Commands render pages and pictures: a GUI application without a screen is enough.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepSeriousMessages);
    // The arguments are the commands' own: Qt is given none of them to interpret.
    std::vector<QByteArray> arguments(argv + 1, argv + argc);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    SetUpApplication(app);
    return RunCli(arguments, CliCommands());
}
