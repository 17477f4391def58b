/*
 * Prepares the database of a server and copies the data between a folder and a server, in either
 * direction. Both commands do their server work inside withServer, which opens the connection,
 * passes it to the work and turns the known exceptions into messages and exit codes. The work
 * itself therefore has no error handling and prints its success message only after the call that
 * does the job has returned. Checks that need no server come before the connection.
 */
#include "cli/servercommands.h"

#include "archive/archivio.h"
#include "cli/movimenticommands.h"
#include "ledger/ledgererror.h"
#include "server/datacopy.h"
#include "server/pgconnection.h"
#include "server/servererror.h"
#include "server/serverschema.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const QString kServer = QStringLiteral("server");
const QString kFolder = QStringLiteral("cartella");
// The same name declares the option in MigraCommand and looks it up in runMigra, so the two cannot
// drift apart.
const QString kToFolder = QStringLiteral("verso-cartella");

// Runs work on a connection to the server the call names, saying every failure the one way.
int withServer(const CliCall& call, const std::function<int(PgConnection&)>& work)
{
    // The address is read and the connection opened inside the try, so a ServerError from either
    // step is reported like one from the work. An exception of a type not caught below leaves this
    // function.
    try {
        PgConnection connection =
            PgConnection::open(ParseServerAddress(call.value(kServer), CurrentServerEnvironment()));
        return work(connection);
    } catch (const ServerError& error) {
        return CliCall::failServer(error);
    } catch (const DataCopyFailed& failed) {
        // A failed copy carries a message and a list of details; each detail goes on a line of its
        // own, indented by two spaces, and the whole is said as one failure.
        QString text = failed.message();
        for (const QString& line : failed.lines())
            text += QStringLiteral("\n  ") + line;
        return CliCall::fail(text);
    } catch (const LedgerError& error) {
        return LedgerFailure(error);
    } catch (const ArchivioError& error) {
        return CliCall::failArchive(error);
    }
}

int runServerPrepara(const CliCall& call)
{
    return withServer(call, [](PgConnection& connection) {
        // The result is the version found before the work. If ServerSchemaVersion were 3, a result
        // of 3 would mean nothing to do, 0 a database prepared for the first time, and 2 an update
        // from 2 to 3.
        const int before = PrepareServer(connection);
        if (before == ServerSchemaVersion)
            CliCall::print(QStringLiteral("Il database del server %1 è già pronto (versione %2).")
                               .arg(connection.host())
                               .arg(ServerSchemaVersion));
        else if (before == 0)
            CliCall::print(QStringLiteral("Database del server %1 preparato (versione %2).")
                               .arg(connection.host())
                               .arg(ServerSchemaVersion));
        else
            CliCall::print(QStringLiteral("Database del server %1 aggiornato dalla versione %2 alla %3.")
                               .arg(connection.host())
                               .arg(before)
                               .arg(ServerSchemaVersion));
        return int(kCliOk);
    });
}

QString folderText(const QString& folder)
{
    return QDir::toNativeSeparators(folder);
}

int runMigra(const CliCall& call)
{
    const bool fromFolder = call.isSet(kFolder);
    const bool toFolder = call.isSet(kToFolder);
    // Equal flags mean that both directions were given or neither, and both cases are refused;
    // past this point exactly one is set.
    if (fromFolder == toFolder)
        return call.usageError(QStringLiteral("serve --cartella DIR (dalla cartella al server) oppure --verso-cartella "
                                              "DIR (dal server alla cartella), uno dei due"));
    if (fromFolder) {
        // The source folder is settled before connecting, so a failure here never reaches the
        // server.
        const std::optional<QString> folder = call.archiveFolder();
        if (!folder)
            return kCliFailed;
        return withServer(call, [&](PgConnection& connection) {
            const CopyReport copied = CopyFolderToServer(*folder, connection);
            CliCall::print(QStringLiteral("Copiati sul server %1: %2 schede e %3 movimenti dalla cartella %4; copia "
                                          "verificata.")
                               .arg(connection.host())
                               .arg(copied.cards)
                               .arg(copied.movements)
                               .arg(folderText(*folder)));
            return int(kCliOk);
        });
    }
    // Made absolute, so the messages show the full path, and closed with a slash as the copy
    // expects a folder prefix.
    const QString folder = QDir(call.value(kToFolder)).absolutePath() + QLatin1Char('/');
    // The target folder is not created here: a path that is missing or names a file ends the
    // command before any connection.
    if (!QFileInfo(folder).isDir())
        return CliCall::fail(QStringLiteral("la cartella %1 non esiste").arg(folderText(folder)));
    return withServer(call, [&](PgConnection& connection) {
        const CopyReport copied = CopyServerToFolder(connection, folder);
        CliCall::print(QStringLiteral("Copiati nella cartella %1: %2 schede e %3 movimenti dal server %4; copia "
                                      "verificata.")
                           .arg(folderText(folder))
                           .arg(copied.cards)
                           .arg(copied.movements)
                           .arg(connection.host()));
        return int(kCliOk);
    });
}

} // namespace

CliCommand ServerPreparaCommand()
{
    CliOption server = ServerOption();
    // ServerOption returns a value, so making the server mandatory here changes this command's
    // copy and not the option of other commands.
    server.required = true;
    return {QStringLiteral("server-prepara"),
            QStringLiteral("prepara il database del server per Velmora, o lo aggiorna a questa versione"),
            {server},
            {},
            runServerPrepara};
}

CliCommand MigraCommand()
{
    CliOption server = ServerOption();
    server.required = true;
    server.description = QStringLiteral("il server dei dati (connessione di PostgreSQL)");
    CliOption folder = FolderOption();
    // The two commands that share this option text elsewhere only read or change a folder; here it
    // names the source of a copy, so the description is replaced. That one of the two folder
    // options is present is checked by runMigra.
    folder.description = QStringLiteral("copia l'archivio e i movimenti di questa cartella sul server, che non deve "
                                        "avere schede");
    return {QStringLiteral("migra"),
            QStringLiteral("copia i dati da una cartella al server o dal server a una cartella, e verifica la copia"),
            {folder,
             server,
             {kToFolder, QStringLiteral("DIR"),
              QStringLiteral("copia i dati del server in questa cartella, che non deve avere un archivio"), false, 0,
              false}},
            {},
            runMigra};
}
