#include "cli/guidacommand.h"

#include "access/passwordstore.h"
#include "app/userguide.h"
#include "config/velmora_config.h"

#include <QDir>
#include <QTextDocument>

namespace {

int runGuida(const CliCall& call)
{
    const auto guide = BuildUserGuide();
    QString error;
    if (!WriteUserGuidePdf(*guide, call.value(QStringLiteral("pdf")), &error))
        return CliCall::fail(QStringLiteral("impossibile scrivere la guida: %1").arg(error));
    return kCliOk;
}

int runPasswordIniziale(const CliCall& call)
{
    const QString file = call.argument(0);
    if (!PasswordStore(file).InstallIfMissing(QString::fromUtf8(velmora::config::kInitialPassword)))
        return CliCall::fail(QStringLiteral("impossibile scrivere il file %1").arg(QDir::toNativeSeparators(file)));
    return kCliOk;
}

} // namespace

CliCommand GuidaCommand()
{
    return {QStringLiteral("guida"),
            QStringLiteral("scrive la guida dell'utente in un file PDF"),
            {{QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("il file PDF da scrivere"), true}},
            {},
            runGuida};
}

CliCommand PasswordInizialeCommand()
{
    return {QStringLiteral("password-iniziale"),
            QStringLiteral("crea il file delle password di una nuova installazione, se manca"),
            {},
            {{QStringLiteral("FILE"), QStringLiteral("il file delle password da creare")}},
            runPasswordIniziale};
}
