/*
 * Builds the four backup commands and holds the functions that carry them out. Each builder
 * returns a command's name, usage text, options and arguments together with its run function,
 * which later receives the parsed call. The run functions find the folders they need, hand the
 * work to the backup code, and turn its outcome into lines on standard output or a BackupError
 * into a message and a failing exit code. Where an option leaves the backup folder open, the
 * settings of the data folder supply it.
 */
#include "cli/backupcommands.h"

#include "backup/backuperror.h"
#include "backup/backupfiles.h"
#include "backup/restorebackup.h"
#include "backup/rotation.h"
#include "backup/takebackup.h"
#include "backup/zipreader.h"
#include "platform/programfolder.h"

#include <QDir>

namespace {

// An empty --in is refused when the call is parsed; it would otherwise resolve to the working
// folder.
CliOption backupFolderOption()
{
    return {
        QStringLiteral("in"),
        QStringLiteral("CARTELLA"),
        QStringLiteral("la cartella dei backup (di norma quella delle impostazioni, Backup/ nella cartella dei dati)"),
        false,
        0,
        false};
}

// The backup folder: --in, or the one of the folder's settings.
QString backupFolderOf(const CliCall& call, const QString& programFolder)
{
    // A relative --in is resolved against the working folder: copie given from /srv becomes
    // /srv/copie, plus the trailing separator.
    if (call.isSet(QStringLiteral("in")))
        return WithTrailingSeparator(QDir(call.value(QStringLiteral("in"))).absolutePath());
    return ReadBackupSettings(programFolder).folder;
}

QString when(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// What a backup holds, in one sentence.
QString contentText(const BackupManifest& manifest)
{
    QString text = QStringLiteral("%1 schede, %2 movimenti").arg(manifest.cards).arg(manifest.movements);
    if (manifest.hasDocuments())
        text += QStringLiteral(", con i documenti");
    if (!manifest.disagreeing.empty())
        text += QStringLiteral(", %1 schede con la giacenza diversa dai movimenti").arg(manifest.disagreeing.size());
    return text;
}

int finishInterruptedRestore(const QString& folder)
{
    QString reason;
    return CompleteInterruptedRestore(folder, &reason) ? kCliOk : CliCall::fail(reason);
}

int runBackup(const CliCall& call)
{
    // archiveFolder has already printed why it found nothing, so only the exit code is left to
    // return.
    const std::optional<QString> folder = call.archiveFolder();
    if (!folder)
        return kCliFailed;
    // Comes before the settings are read and the backup is taken, so that both see the folder as
    // the completed restore leaves it.
    if (const int done = finishInterruptedRestore(*folder); done != kCliOk)
        return done;
    const BackupSettings settings = ReadBackupSettings(*folder);
    const bool named = call.isSet(QStringLiteral("in"));
    BackupRequest request;
    request.programFolder = *folder;
    request.backupFolder = backupFolderOf(call, *folder);
    // True for a folder named with --in and for the default one; any other folder from the
    // settings is passed on with createFolder false.
    request.createFolder = named || settings.folderIsDefault;
    request.withDocuments = call.isSet(QStringLiteral("con-documenti"));
    try {
        const BackupOutcome outcome = TakeBackup(request);
        // Printed before the rotation, so the path is on standard output even when old backups
        // then make the command fail.
        CliCall::print(QDir::toNativeSeparators(outcome.path));
        // The folder of the settings keeps what rotation keeps; a folder named here is the user's.
        if (!named) {
            // The list holds the old backups that could not be deleted. One is enough to fail the
            // command, and the message names the first.
            const QStringList left = RotateBackups(request.backupFolder, settings.daily, settings.monthly);
            if (!left.isEmpty())
                return CliCall::fail(QStringLiteral("il backup è stato fatto, ma i backup vecchi non si possono "
                                                    "cancellare: %1")
                                         .arg(QDir::toNativeSeparators(left.front())));
        }
        return kCliOk;
    } catch (const BackupError& error) {
        return CliCall::fail(QStringLiteral("backup non riuscito: ") + error.reason());
    }
}

// Works on the file alone and looks for no data folder.
int runVerifica(const CliCall& call)
{
    try {
        const BackupManifest manifest = VerifyBackup(call.argument(0));
        CliCall::print(QStringLiteral("Backup integro del %1: %2.").arg(when(manifest.created), contentText(manifest)));
        return kCliOk;
    } catch (const BackupError& error) {
        return CliCall::fail(QStringLiteral("backup non valido: ") + error.reason());
    }
}

int runRipristina(const CliCall& call)
{
    // programFolder, unlike archiveFolder, does not ask for an archive in the folder, so a target
    // without one still gets as far as RestoreBackup.
    const std::optional<QString> folder = call.programFolder();
    if (!folder)
        return kCliFailed;
    // Read from the target folder before the restore: these settings say where the data now in it
    // is set aside.
    const BackupSettings settings = ReadBackupSettings(*folder);
    RestoreRequest request;
    request.backupPath = call.argument(0);
    request.programFolder = *folder;
    request.setAsideFolder = settings.folder;
    request.createSetAsideFolder = settings.folderIsDefault;
    request.dryRun = call.isSet(QStringLiteral("prova"));
    try {
        const RestoreOutcome outcome = RestoreBackup(request);
        const QString content = contentText(outcome.manifest);
        if (request.dryRun) {
            CliCall::print(QStringLiteral("Il backup del %1 si può ripristinare: %2. Nulla è stato cambiato (--prova).")
                               .arg(when(outcome.manifest.created), content));
            return kCliOk;
        }
        CliCall::print(
            QStringLiteral("Ripristinato il backup del %1: %2.").arg(when(outcome.manifest.created), content));
        if (!outcome.setAside.isEmpty())
            CliCall::print(
                QStringLiteral("I dati di prima sono nel backup %1.").arg(QDir::toNativeSeparators(outcome.setAside)));
        return kCliOk;
    } catch (const BackupError& error) {
        return CliCall::fail(QStringLiteral("ripristino non riuscito: ") + error.reason());
    }
}

int runElenco(const CliCall& call)
{
    const std::optional<QString> folder = call.programFolder();
    if (!folder)
        return kCliFailed;
    const QString backupFolder = backupFolderOf(call, *folder);
    // Tells a missing folder, which is a failure, from an existing one without backups, which
    // prints nothing and succeeds.
    if (!QFileInfo(backupFolder).isDir())
        return CliCall::fail(
            QStringLiteral("la cartella dei backup %1 non c'è").arg(QDir::toNativeSeparators(backupFolder)));
    CliLines lines;
    for (const BackupFile& backup : FindBackups(backupFolder)) {
        QString line = QStringLiteral("%1\t%2\t").arg(when(backup.when), BackupSizeText(backup.size));
        // The try is inside the loop so that an unreadable backup loses only its description: its
        // line still shows date, size, reason and path, the other backups are listed, and the
        // command succeeds.
        try {
            const BackupReader reader(backup.path);
            line += contentText(reader.manifest());
            if (!reader.manifest().note.isEmpty())
                line += QStringLiteral(" (") + reader.manifest().note + QLatin1Char(')');
        } catch (const BackupError& error) {
            line += QStringLiteral("illeggibile: ") + error.reason();
        }
        lines.add(line + QLatin1Char('\t') + QDir::toNativeSeparators(backup.path));
    }
    lines.print();
    return kCliOk;
}

} // namespace

CliCommand BackupCommand()
{
    return {QStringLiteral("backup"),
            QStringLiteral("fa un backup della cartella dei dati (archivio, movimenti, password, impostazioni) e "
                           "scrive il nome del file"),
            {FolderOption(),
             backupFolderOption(),
             {QStringLiteral("con-documenti"),
              {},
              QStringLiteral("aggiunge le Cartelle_Associate (possono essere grandi)")}},
            {},
            runBackup};
}

// This command does not declare --cartella, so runCommand points the problem log at the program's
// folder.
CliCommand VerificaBackupCommand()
{
    return {
        QStringLiteral("verifica-backup"),
        QStringLiteral("rilegge un backup e ne controlla ogni parte: esce con 0 se è integro, 1 con il motivo se no"),
        {},
        {{QStringLiteral("FILE"), QStringLiteral("il file del backup (Velmora_AAAA-MM-GG_HHMMSS.zip)")}},
        runVerifica};
}

CliCommand RipristinaCommand()
{
    // A copy of the common option, so making it required changes this command alone. parseCall
    // then refuses a call without --cartella, and the restore does not fall back on the default
    // folder.
    CliOption folder = FolderOption();
    folder.required = true;
    folder.description = QStringLiteral("la cartella dei dati in cui ripristinare");
    return {
        QStringLiteral("ripristina"),
        QStringLiteral("rimette i dati di un backup nella cartella, tutto o niente, dopo aver messo da parte "
                       "quelli attuali in un backup"),
        {folder, {QStringLiteral("prova"), {}, QStringLiteral("controlla soltanto il backup, senza cambiare nulla")}},
        {{QStringLiteral("FILE"), QStringLiteral("il file del backup")}},
        runRipristina};
}

CliCommand BackupElencoCommand()
{
    return {QStringLiteral("backup-elenco"),
            QStringLiteral("elenca i backup: data, dimensione, schede, movimenti, file"),
            {FolderOption(), backupFolderOption()},
            {},
            runElenco};
}
