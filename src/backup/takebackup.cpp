#include "backup/takebackup.h"

#include "archive/archivio.h"
#include "backup/backuperror.h"
#include "backup/backupfiles.h"
#include "backup/foldercheck.h"
#include "backup/zipreader.h"
#include "backup/zipwriter.h"
#include "config/velmora_config.h"
#include "ledger/ledger.h"
#include "ledger/ledgerlock.h"
#include "ledger/sqlitedb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QString kStagingPrefix = QStringLiteral(".velmora-backup-");

// A staging folder left by a backup that was killed, a day old or more, is removed.
void removeLeftovers(const QString& backupFolder)
{
    const QFileInfoList entries =
        QDir(backupFolder)
            .entryInfoList({kStagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& entry : entries) {
        if (entry.lastModified() < dayAgo)
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

QString prepareFolder(const BackupRequest& request)
{
    QString folder = request.backupFolder;
    const QFileInfo info(folder);
    if (!info.exists()) {
        if (!request.createFolder || !QFileInfo(QDir::cleanPath(folder + QStringLiteral("/.."))).isDir())
            throw BackupError(QStringLiteral("la cartella dei backup %1 non c'è (un disco non collegato?)")
                                  .arg(QDir::toNativeSeparators(folder)));
        if (::mkdir(QFile::encodeName(folder).constData(), 0755) != 0 && errno != EEXIST)
            ThrowFileError(folder, errno);
    } else if (!info.isDir()) {
        throw BackupError(QDir::toNativeSeparators(folder) + QStringLiteral(": non è una cartella"));
    }
    return folder;
}

// A new file for a copy; never over one that exists.
int createCopy(const QString& to)
{
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0)
        ThrowFileError(to, errno);
    return out;
}

void closeCopy(int fd, const QString& path)
{
    if (::close(fd) != 0 && errno != EINTR)
        ThrowFileError(path, errno);
}

void copyFile(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        ThrowFileError(from, errno);
    int out = -1;
    try {
        out = createCopy(to);
        // In the kernel where it can (a copy on the same disk may share blocks), by reading elsewhere.
        bool inKernel = true;
        std::vector<char> buffer;
        for (;;) {
            if (inKernel) {
                const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
                if (n > 0)
                    continue;
                if (n == 0)
                    break;
                if (errno == EINTR)
                    continue;
                if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                    ThrowFileError(to, errno);
                inKernel = false;
                buffer.resize(std::size_t(1) << 20);
            }
            const ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                ThrowFileError(from, errno);
            if (got == 0)
                break;
            WriteAllBytes(out, buffer.data(), static_cast<std::size_t>(got), to);
        }
    } catch (...) {
        ::close(in);
        if (out >= 0)
            ::close(out);
        throw;
    }
    ::close(in);
    closeCopy(out, to);
}

// The ledger page by page through SQLite's online backup API: for a database in write-ahead
// mode, whose last commits may be in its log rather than in the file.
void copyThroughBackupApi(SqliteDb& source, const QString& to)
{
    std::optional<SqliteDb> copy = SqliteDb::open(to, SqliteDb::Mode::Create);
    // The copy is a scratch file, synced whole inside the zip file later: no journal, no sync.
    copy->exec("PRAGMA journal_mode = OFF");
    copy->exec("PRAGMA synchronous = OFF");
    sqlite3_backup* backup = sqlite3_backup_init(copy->handle(), "main", source.handle(), "main");
    if (!backup)
        copy->fail(sqlite3_errcode(copy->handle()), "copia del registro");
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        source.fail(stepped, "copia del registro");
    if (finished != SQLITE_OK)
        copy->fail(finished, "copia del registro");
}

// The ledger copied whole while SQLite's shared lock keeps every writer of it out: the file
// cannot change meanwhile, and a journal a killed writer left is rolled back first (SQLite does
// it as it takes the lock), so the copy is the database as last committed. Read through SQLite's
// own handle of the file: opening and closing another one would drop the locks this process
// holds on it, which belong to the process, not to a handle.
void copyLedger(const QString& from, const QString& to)
{
    try {
        // Read-write where it may be, so that SQLite can roll back what a killed writer left.
        const bool writable = QFileInfo(from).isWritable() && QFileInfo(QFileInfo(from).path()).isWritable();
        std::optional<SqliteDb> source =
            SqliteDb::open(from, writable ? SqliteDb::Mode::ReadWrite : SqliteDb::Mode::ReadOnly);
        if (!source)
            return;
        source->exec("BEGIN");
        struct EndRead
        {
            SqliteDb& db;
            ~EndRead()
            {
                try {
                    db.exec("COMMIT");
                } catch (const LedgerError&) {
                    // Closing the connection ends the read all the same.
                }
            }
        } endRead{*source};
        // The first read takes the shared lock, held until the COMMIT (and tells SQLite how the
        // database keeps its commits).
        std::int64_t bytes = 0;
        {
            SqliteStatement size(*source, "SELECT (SELECT page_count FROM pragma_page_count) * "
                                          "(SELECT page_size FROM pragma_page_size)");
            if (size.step())
                bytes = size.integer(0);
        }
        {
            SqliteStatement mode(*source, "PRAGMA journal_mode");
            if (mode.step() && mode.text(0).compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0) {
                copyThroughBackupApi(*source, to);
                return;
            }
        }
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(source->handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
            !file->pMethods)
            source->fail(SQLITE_IOERR, "copia del registro");
        const int out = createCopy(to);
        try {
            // A piece that stays in the processor's cache between the read and the write.
            std::vector<char> buffer(std::size_t(1) << 18);
            for (std::int64_t offset = 0; offset < bytes;) {
                const auto n = static_cast<int>(std::min<std::int64_t>(bytes - offset, std::int64_t(buffer.size())));
                const int rc = file->pMethods->xRead(file, buffer.data(), n, offset);
                if (rc != SQLITE_OK)
                    source->fail(rc, "copia del registro");
                WriteAllBytes(out, buffer.data(), static_cast<std::size_t>(n), to);
                offset += n;
            }
        } catch (...) {
            ::close(out);
            throw;
        }
        closeCopy(out, to);
    } catch (const LedgerError& error) {
        throw BackupError(LedgerErrorMessage(error));
    }
}

// The documents folders: plain files only (a link could lead anywhere), by their relative name.
std::vector<QString> documentNames(const QString& programFolder)
{
    std::vector<QString> names;
    const QString root = programFolder + DocumentsFolder;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = DocumentsFolder + QLatin1Char('/') + QDir(root).relativeFilePath(it.next());
        if (IsSafeMemberName(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The start of the second after when, once the clock has reached it: backups taken one after
// another each get the name of a second of their own, never one ahead of the clock.
QDateTime nextSecond(const QDateTime& when)
{
    QDateTime next = when.addMSecs(1000 - when.time().msec());
    const qint64 wait = QDateTime::currentDateTime().msecsTo(next);
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    return next;
}

// Gives the verified file its backup's name, never over another backup: a name taken already
// (two backups in one second) waits for the next second.
QString publish(const QString& staged, const QString& backupFolder, QDateTime when, bool setAside)
{
    for (int attempt = 0; attempt < 120; ++attempt, when = nextSecond(when)) {
        QString target = backupFolder + BackupFileName(when, setAside);
        const QByteArray from = QFile::encodeName(staged);
        const QByteArray to = QFile::encodeName(target);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
            SyncFolder(backupFolder);
            return target;
        }
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            ThrowFileError(target, errno);
        // A file system without an exclusive rename (some network shares): a new link fails on a
        // name taken, and where links are not possible the name is looked at first.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            SyncFolder(backupFolder);
            return target;
        }
        if (errno == EEXIST)
            continue;
        if (QFileInfo::exists(target))
            continue;
        if (std::rename(from.constData(), to.constData()) != 0)
            ThrowFileError(target, errno);
        SyncFolder(backupFolder);
        return target;
    }
    throw BackupError(
        QStringLiteral("nessun nome libero per il backup in %1").arg(QDir::toNativeSeparators(backupFolder)));
}

} // namespace

BackupOutcome TakeBackup(const BackupRequest& request)
{
    const QString& source = request.programFolder;
    const QString backupFolder = prepareFolder(request);
    removeLeftovers(backupFolder);
    QTemporaryDir staging(backupFolder + kStagingPrefix + QStringLiteral("XXXXXX"));
    if (!staging.isValid())
        throw BackupError(QDir::toNativeSeparators(backupFolder) + QStringLiteral(": ") + staging.errorString());
    const QString copy = staging.path() + QLatin1Char('/');

    BackupOutcome outcome;
    const QDateTime when = QDateTime::currentDateTime();
    {
        // What a killed copy left pending is settled first, as the next writer would.
        if (!request.lockHeld)
            SettlePendingMovements(source);
        std::optional<LedgerLock> lock;
        try {
            if (!request.lockHeld)
                lock.emplace(source);
        } catch (const LedgerError& error) {
            throw BackupError(LedgerErrorMessage(error));
        } catch (const ArchivioError& error) {
            throw BackupError(QString::fromStdString(error.what()));
        }
        const auto start = std::chrono::steady_clock::now();
        // The two files at once, the archive on a thread of its own: the lock is held for the
        // longer of the two copies, not for both one after the other.
        std::future<void> archiveCopied = std::async(std::launch::async, [&] {
            if (QFileInfo::exists(source + ArchiveMember))
                copyFile(source + ArchiveMember, copy + ArchiveMember);
            else
                closeCopy(createCopy(copy + ArchiveMember), copy + ArchiveMember);
        });
        copyLedger(Ledger::path(source), copy + LedgerMember);
        archiveCopied.get();
        outcome.lockHeld = std::chrono::steady_clock::now() - start;
    }
    // The copy is ours: what is still pending in it is settled there, as a restore's first
    // writer would, so the check below sees the cards as the program will.
    SettlePendingMovements(copy);
    // The copy is checked while the zip file is written from it: SQLite's integrity check, the
    // longest part, on a thread of its own until the zip file is read back; the figures, which go
    // into the manifest (the last member), on another.
    CheckLedgerKind(copy);
    std::future<void> integrity = std::async(std::launch::async, [copy] { CheckLedgerIntegrity(copy); });
    std::future<FolderCheck> counting = std::async(std::launch::async, [copy] { return CountFolderData(copy); });

    BackupManifest& manifest = outcome.manifest;
    manifest.programVersion = QString::fromUtf8(velmora::config::kVersion);
    manifest.created = when;
    if (request.setAside)
        manifest.note = SetAsideNote;

    const QString zipPath = copy + BackupFileName(when);
    {
        ZipWriter zip(zipPath);
        manifest.members.push_back(zip.addFile(ArchiveMember, copy + ArchiveMember));
        if (QFileInfo::exists(copy + LedgerMember))
            manifest.members.push_back(zip.addFile(LedgerMember, copy + LedgerMember));
        for (const QString& name : {PasswordMember, SettingsMember}) {
            if (QFileInfo(source + name).isFile())
                manifest.members.push_back(zip.addFile(name, source + name));
        }
        if (request.withDocuments) {
            for (const QString& name : documentNames(source))
                manifest.members.push_back(zip.addFile(name, source + name));
        }
        FolderCheck check;
        try {
            check = counting.get();
        } catch (const BackupError&) {
            integrity.get(); // a damaged ledger is said as SQLite's own check finds it
            throw;
        }
        manifest.cards = check.cards;
        manifest.movements = check.movements;
        manifest.disagreeing = check.disagreeing;
        zip.addBytes(ManifestMember, ManifestToJson(manifest));
        zip.commit();
    }
    // Read back whole from the disk: every member's size and checksum.
    BackupReader(zipPath).readMembers(copy, [](const QString&) { return false; });
    integrity.get();
    outcome.path = publish(zipPath, backupFolder, when, request.setAside);
    return outcome;
}
