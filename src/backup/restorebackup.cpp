/*
 * Puts the files of a backup into a program folder in a way that can be taken up again when cut
 * short. RestoreBackup unpacks and checks the backup in a staging folder, sets the present data
 * aside, and writes a journal that names the staging folder and the steps to do; applyJournal then
 * carries them out. CompleteInterruptedRestore runs a journal left behind through the same
 * function, so each step must give the same result when done twice. OpenBackupCopy and
 * VerifyBackup use the same checks without touching a program folder's data.
 */
#include "backup/restorebackup.h"

#include "archive/archivio.h"
#include "backup/backuperror.h"
#include "backup/backupfiles.h"
#include "backup/foldercheck.h"
#include "backup/takebackup.h"
#include "backup/zipreader.h"
#include "ledger/ledger.h"
#include "ledger/ledgerlock.h"
#include "platform/atomicfile.h"
#include "platform/folderpresence.h"
#include "platform/programfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kStagingPrefix = QStringLiteral(".velmora-ripristino-");
// Written once the backup is checked and in the folder, removed once every file is in place:
// while it is there, the restore is finished before anything else uses the folder.
const QString kJournal = QStringLiteral(".velmora-ripristino-in-corso");
// These words are stored in the journal on disk: after a change here, applyStep would pass over
// the steps of a restore begun before it.
const QString kMove = QStringLiteral("metti ");
const QString kRemove = QStringLiteral("togli ");
// The documents folder being replaced waits under this name in the staging folder and is removed
// together with it.
const QString kDocumentsBefore = QStringLiteral("Cartelle_Associate.precedenti");

void checkAgainstManifest(const QString& folder, const BackupManifest& manifest)
{
    // The figures are counted again from the unpacked files, so a backup that does not match its
    // own manifest is refused before any data is replaced.
    const FolderCheck check = CheckDataFolder(folder);
    if (check.cards != manifest.cards)
        throw BackupError(QStringLiteral("il backup non corrisponde al suo contenuto: %1 schede invece di %2")
                              .arg(check.cards)
                              .arg(manifest.cards));
    if (check.movements != manifest.movements)
        throw BackupError(QStringLiteral("il backup non corrisponde al suo contenuto: %1 movimenti invece di %2")
                              .arg(check.movements)
                              .arg(manifest.movements));
    if (check.disagreeing != manifest.disagreeing)
        throw BackupError(QStringLiteral("il backup non corrisponde al suo contenuto: le giacenze di alcune schede "
                                         "non tornano con i loro movimenti"));
}

bool isData(const QString& name)
{
    return DataMembers().contains(name);
}

void renameOver(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        ThrowFileError(to, errno);
}

// One step of the journal, done again safely when a restore cut short is finished: a file
// still in the staging folder is moved in place; a file the backup does not hold is removed.
void applyStep(const QString& folder, const QString& staging, const QString& step)
{
    if (step.startsWith(kRemove)) {
        const QString name = step.mid(kRemove.size());
        // The name was read from a file, so only the known data files may be touched.
        if (!isData(name))
            return;
        // ENOENT is no failure: the file was never there, or an earlier run has removed it.
        if (::unlink(QFile::encodeName(folder + name).constData()) != 0 && errno != ENOENT)
            ThrowFileError(folder + name, errno);
        return;
    }
    if (!step.startsWith(kMove))
        return;
    const QString name = step.mid(kMove.size());
    const QString staged = staging + name;
    if (name == DocumentsFolder) {
        // No staged folder means that an earlier run has already moved it.
        if (!QFileInfo(staged).isDir())
            return;
        // rename cannot replace a folder that is not empty, so the old one first moves into
        // staging. After a cut between the two renames the old folder is already there and its
        // place is free: the first rename is skipped and the second finishes the step.
        if (QFileInfo::exists(folder + name) && !QFileInfo::exists(staging + kDocumentsBefore))
            renameOver(folder + name, staging + kDocumentsBefore);
        renameOver(staged, folder + name);
        return;
    }
    if (!isData(name) || !QFileInfo(staged).isFile())
        return;
    // A journal beside the ledger belongs to the ledger being replaced: left there, SQLite would
    // play it back into the restored one.
    if (name == LedgerMember)
        ::unlink(QFile::encodeName(folder + name + QStringLiteral("-journal")).constData());
    // The rename comes after the unlink: the other way round, a cut between them would leave the
    // restored ledger beside the old journal.
    renameOver(staged, folder + name);
}

// The staging folder a journal names, inside folder; none for anything else.
std::optional<QString> journalStaging(const QString& folder, const QStringList& lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    const QString& name = lines.front();
    // The folder named here is later removed with all it holds, so the name must stay inside the
    // program folder: ".velmora-ripristino-Ab12Cd" passes, ".velmora-ripristino-../x" does not.
    if (!name.startsWith(kStagingPrefix) || name.contains(QLatin1Char('/')) || name.contains(QStringLiteral("..")))
        return std::nullopt;
    return folder + name + QLatin1Char('/');
}

void applyJournal(const QString& folder, const QStringList& lines)
{
    const std::optional<QString> staging = journalStaging(folder, lines);
    if (staging) {
        for (qsizetype i = 1; i < lines.size(); ++i)
            applyStep(folder, *staging, lines[i]);
    }
    // The moves are synced before the journal goes; otherwise a power cut could lose both the
    // moves and the list of them.
    SyncFolder(folder);
    if (::unlink(QFile::encodeName(folder + kJournal).constData()) != 0 && errno != ENOENT)
        ThrowFileError(folder + kJournal, errno);
    // Makes the removal last: a journal that came back after a power cut could, with a "togli"
    // step, remove a ledger begun since.
    SyncFolder(folder);
    if (staging)
        QDir(*staging).removeRecursively();
}

QStringList readJournal(const QString& folder)
{
    QFile file(folder + kJournal);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(1 << 16)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString prepareFolder(const QString& folder)
{
    if (!QFileInfo(folder).exists()) {
        // mkdir makes one level only, so the parent must exist. EEXIST means that another process
        // made the folder in the meantime.
        if (!QFileInfo(QDir::cleanPath(folder + QStringLiteral("/.."))).isDir() ||
            (::mkdir(QFile::encodeName(folder).constData(), 0755) != 0 && errno != EEXIST)) {
            throw BackupError(
                QStringLiteral("la cartella %1 non c'è e non si può creare").arg(QDir::toNativeSeparators(folder)));
        }
    } else if (!QFileInfo(folder).isDir()) {
        throw BackupError(QDir::toNativeSeparators(folder) + QStringLiteral(": non è una cartella"));
    }
    return folder;
}

} // namespace

BackupManifest OpenBackupCopy(const QString& path, const QString& folder)
{
    BackupReader reader(path);
    // The checks need only the data files, so the documents are not unpacked here.
    reader.readMembers(folder, isData);
    checkAgainstManifest(WithTrailingSeparator(folder), reader.manifest());
    return reader.manifest();
}

BackupManifest VerifyBackup(const QString& path)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw BackupError(QStringLiteral("cartella temporanea non disponibile: ") + scratch.errorString());
    return OpenBackupCopy(path, scratch.path());
}

RestoreOutcome RestoreBackup(const RestoreRequest& request)
{
    const QString folder = prepareFolder(request.programFolder);
    QString unfinished;
    // An older restore is finished first, since the journal written below would replace its
    // journal and lose the steps still to do.
    if (!CompleteInterruptedRestore(folder, &unfinished))
        throw BackupError(unfinished);

    BackupReader reader(request.backupPath);
    RestoreOutcome outcome{reader.manifest(), {}};
    QTemporaryDir staging(folder + kStagingPrefix + QStringLiteral("XXXXXX"));
    if (!staging.isValid())
        throw BackupError(QDir::toNativeSeparators(folder) + QStringLiteral(": ") + staging.errorString());
    const QString staged = staging.path() + QLatin1Char('/');
    reader.readMembers(staging.path(), [](const QString&) { return true; });
    checkAgainstManifest(staged, reader.manifest());
    if (request.dryRun)
        return outcome;

    if (FolderInUse(folder + ArchiveMember))
        throw BackupError(QStringLiteral("un'altra copia di Velmora è aperta su questa cartella: chiuderla e "
                                         "riprovare (nulla è stato cambiato)"));
    // Lives until the function returns, so the lock covers both the set-aside backup and the moves
    // after it.
    std::optional<LedgerLock> lock;
    try {
        lock.emplace(folder, LedgerLock::Patience::DoNotWait);
    } catch (const LedgerError&) {
        throw BackupError(QStringLiteral("un'altra copia di Velmora sta salvando in questa cartella: riprovare "
                                         "quando avrà finito (nulla è stato cambiato)"));
    } catch (const ArchivioError& error) {
        throw BackupError(QString::fromStdString(error.what()));
    }

    const bool holdsData = QFileInfo(folder + ArchiveMember).size() > 0 || QFileInfo::exists(Ledger::path(folder)) ||
                           (reader.manifest().hasDocuments() && QFileInfo::exists(folder + DocumentsFolder));
    // Present documents count only when the backup brings its own; otherwise the restore leaves
    // them where they are.
    if (holdsData) {
        BackupRequest aside;
        aside.programFolder = folder;
        aside.backupFolder = request.setAsideFolder;
        aside.createFolder = request.createSetAsideFolder;
        aside.withDocuments = reader.manifest().hasDocuments();
        aside.setAside = true;
        aside.lockHeld = true;
        try {
            outcome.setAside = TakeBackup(aside).path;
        } catch (const BackupError& error) {
            throw BackupError(QStringLiteral("i dati attuali non si possono mettere da parte, per cui il backup non è "
                                             "stato ripristinato: ") +
                              error.reason());
        }
    }

    QStringList journal{QFileInfo(staging.path()).fileName()};
    if (reader.manifest().hasDocuments())
        journal << kMove + DocumentsFolder;
    // With ledger and archive, the journal reads: staging name, "metti Movimenti_Magazzino.db",
    // "metti Schedario_Articoli.edb". Without a ledger in the backup, "togli
    // Movimenti_Magazzino.db" comes instead, as the old movements do not belong to the restored
    // cards. A missing password or settings file adds no step, and the folder keeps its own.
    for (const QString& name : DataMembers()) {
        if (reader.manifest().member(name))
            journal << kMove + name;
        else if (name == LedgerMember)
            journal << kRemove + name;
    }
    QString error;
    if (!WriteFileAtomically(folder + kJournal, journal.join(QLatin1Char('\n')).toUtf8(), &error))
        throw BackupError(error);
    // From here on the restore is finished, now or by the next use of the folder.
    staging.setAutoRemove(false);
    try {
        // On success this removes the staging folder too. When a step fails the folder stays, as
        // it holds the files still to be moved.
        applyJournal(folder, journal);
    } catch (const BackupError& failure) {
        throw BackupError(failure.reason() +
                          QStringLiteral(" (il ripristino sarà completato al prossimo uso della cartella)"));
    }
    return outcome;
}

bool CompleteInterruptedRestore(const QString& programFolder, QString* reason)
{
    if (!QFileInfo::exists(programFolder + kJournal)) {
        // A staging folder without a journal is a restore killed before it changed anything;
        // one a day old or more is no other copy's work in progress.
        const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
        for (const QFileInfo& entry :
             QDir(programFolder)
                 .entryInfoList({kStagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
            if (entry.lastModified() < dayAgo)
                QDir(entry.absoluteFilePath()).removeRecursively();
        }
        return true;
    }
    try {
        LedgerLock lock(programFolder);
        // Read under the lock: if another process has finished the restore meanwhile, there are no
        // lines and no data file is touched.
        applyJournal(programFolder, readJournal(programFolder));
        return true;
    } catch (const BackupError& error) {
        if (reason)
            *reason = QStringLiteral("un ripristino interrotto non si può completare: ") + error.reason();
    } catch (const LedgerError& error) {
        if (reason)
            *reason = QStringLiteral("un ripristino interrotto non si può completare: ") + LedgerErrorMessage(error);
    } catch (const ArchivioError& error) {
        if (reason)
            *reason = QStringLiteral("un ripristino interrotto non si può completare: ") +
                      QString::fromStdString(error.what());
    }
    // The journal is still in the folder, so the next call tries again.
    return false;
}
