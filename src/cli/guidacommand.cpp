#include "cli/guidacommand.h"

#include "access/passwordstore.h"
#include "app/userguide.h"
#include "config/velmora_config.h"

#include <QDir>
#include <QTextDocument>

#include <cstdio>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Usage(const char* problem, const char* usage)
{
    std::fprintf(stderr, "%s\nUso: velmora-cli %s\n", problem, usage);
    return kExitUsage;
}

void PrintError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

constexpr const char* kGuidaUsage = "guida --pdf FILE";

int Guida(const QStringList& args)
{
    if (args.size() != 2 || args[0] != QLatin1String("--pdf"))
        return Usage("Indicare il file PDF da scrivere dopo --pdf.", kGuidaUsage);
    const auto guide = BuildUserGuide();
    QString error;
    if (!WriteUserGuidePdf(*guide, args[1], &error)) {
        PrintError(QStringLiteral("Impossibile scrivere la guida: %1").arg(error));
        return kExitFailed;
    }
    return 0;
}

constexpr const char* kPasswordUsage = "password-iniziale FILE";

int PasswordIniziale(const QStringList& args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return Usage("Indicare il file delle password da creare.", kPasswordUsage);
    if (!PasswordStore(args[0]).InstallIfMissing(QString::fromUtf8(velmora::config::kInitialPassword))) {
        PrintError(QStringLiteral("Impossibile scrivere il file %1.").arg(QDir::toNativeSeparators(args[0])));
        return kExitFailed;
    }
    return 0;
}

} // namespace

CliCommand GuidaCommand()
{
    return {"guida", kGuidaUsage, Guida};
}

CliCommand PasswordInizialeCommand()
{
    return {"password-iniziale", kPasswordUsage, PasswordIniziale};
}
