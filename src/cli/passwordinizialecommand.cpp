/*
 * Defines the command that puts the initial password file in place, taking the path from its one
 * argument and the password from the configuration.
 */
#include "cli/passwordinizialecommand.h"

#include "access/passwordstore.h"
#include "config/velmora_config.h"

#include <QDir>

namespace {

int runPasswordIniziale(const CliCall& call)
{
    const QString file = call.argument(0);
    // A false result is taken as a failed write, and the path is shown with the platform's own
    // separators.
    if (!PasswordStore(file).InstallIfMissing(QString::fromUtf8(velmora::config::kInitialPassword)))
        return CliCall::fail(QStringLiteral("impossibile scrivere il file %1").arg(QDir::toNativeSeparators(file)));
    return kCliOk;
}

} // namespace

CliCommand PasswordInizialeCommand()
{
    return {QStringLiteral("password-iniziale"),
            QStringLiteral("crea il file delle password di una nuova installazione, se manca"),
            {},
            {{QStringLiteral("FILE"), QStringLiteral("il file delle password da creare")}},
            runPasswordIniziale};
}
