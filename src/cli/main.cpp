#include "cli/commands.h"
#include "platform/appsetup.h"

#include <QApplication>
#include <cstdio>

namespace {
int usage()
{
    std::fprintf(stderr, "Uso: velmora-cli COMANDO [OPZIONI]\n");
    for (const CliCommand& command : CliCommands())
        std::fprintf(stderr, "  velmora-cli %s\n", command.usage);
    return 2;
}
} // namespace

int main(int argc, char* argv[])
{
    // Commands render pages and pictures: a GUI application without a screen is enough.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app);

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const CliCommand& command : CliCommands()) {
        if (name == QLatin1String(command.name))
            return command.run(args);
    }
    return usage();
}
