// Backups: taken while other copies write, read back, restored all or nothing; damaged and
// hostile files refused; kills and a full disk during a backup; rotation.
#include "archive/archivio.h"
#include "archive/stockchange.h"
#include "backup/autobackup.h"
#include "backup/backuperror.h"
#include "backup/backupfiles.h"
#include "backup/restorebackup.h"
#include "backup/rotation.h"
#include "backup/takebackup.h"
#include "backup/zipreader.h"
#include "ledger/ledger.h"
#include "ledger/ledgerlock.h"
#include "ledger/sqlitedb.h"
#include "platform/folderpresence.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"
#include "support/filebytes.h"
#include "support/ledgeragreement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <chrono>
#include <functional>
#include <random>

namespace {

using namespace std::chrono_literals;

// A zip file of the given members, in order, written with the same library as the program's:
// how a test makes a foreign or hostile file.
void writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& members)
{
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_set_options(zip, "zip:hdrcharset=UTF-8");
    ASSERT_EQ(archive_write_open_filename(zip, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const auto& [name, bytes] : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, bytes.size());
        ASSERT_EQ(archive_write_header(zip, entry), ARCHIVE_OK);
        archive_write_data(zip, bytes.constData(), static_cast<size_t>(bytes.size()));
        archive_entry_free(entry);
    }
    archive_write_close(zip);
    archive_write_free(zip);
}

// The manifest a backup of these members would carry, every checksum right.
QByteArray manifestFor(const std::vector<std::pair<QString, QByteArray>>& members, int cards)
{
    BackupManifest manifest;
    manifest.programVersion = QStringLiteral("1.0.0");
    manifest.created = QDateTime::currentDateTime();
    manifest.cards = cards;
    for (const auto& [name, bytes] : members)
        manifest.members.push_back(
            {name, bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()});
    return ManifestToJson(manifest);
}

class BackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(data());
    }

    QString data() const { return m_dir.path() + QStringLiteral("/dati/"); }
    QString backups() const { return m_dir.path() + QStringLiteral("/backup/"); }
    QString other() const { return m_dir.path() + QStringLiteral("/altra/"); }

    // count new cards saved through the ledger with stock 10 each, then a load and a sale on
    // every third: each card's stock has its movements.
    void makeData(int count)
    {
        Ledger ledger = Ledger::openForWriting(data());
        std::vector<CardSave> saves;
        for (int n = 1; n <= count; ++n) {
            TSchedaArticolo card = ArchiveBuilder::sampleCard(n);
            card.setText(Campo::Giacenza, QStringLiteral("10"));
            saves.push_back({card, 0, {}});
        }
        ledger.saveCards(saves);
        for (int p = 1; p <= count; p += 3) {
            ledger.moveStock(p, 5, ReasonSupplierLoad, QStringLiteral("DDT"));
            ledger.moveStock(p, -2, ReasonSale, {});
        }
        WriteFileBytes(data() + SettingsMember, "[Calibrazione stampante]\r\nScostamentoX=1,5\r\n");
        WriteFileBytes(data() + PasswordMember, "[Password]\r\nHash=prova\r\n");
    }

    BackupOutcome backup(bool withDocuments = false)
    {
        BackupRequest request;
        request.programFolder = data();
        request.backupFolder = backups();
        request.createFolder = true;
        request.withDocuments = withDocuments;
        return TakeBackup(request);
    }

    RestoreOutcome restore(const QString& file, const QString& folder, bool dryRun = false)
    {
        return RestoreBackup({file, folder, backups(), true, dryRun});
    }

    // The reason a call refuses with; empty when it does not.
    static QString refusal(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const BackupError& error) {
            return error.reason();
        }
        return {};
    }

    QTemporaryDir m_dir;
};

TEST_F(BackupTest, RestoresExactlyWhatWasSaved)
{
    makeData(30);
    QDir().mkpath(data() + QStringLiteral("Cartelle_Associate/ART-0001"));
    WriteFileBytes(data() + QStringLiteral("Cartelle_Associate/ART-0001/fattura è.pdf"), "%PDF-1.4 documento");

    const BackupOutcome taken = backup(true);
    EXPECT_TRUE(QFileInfo(taken.path)
                    .fileName()
                    .contains(QRegularExpression(QStringLiteral("^Velmora_\\d{4}-\\d{2}-\\d{2}_\\d{6}\\.zip$"))));
    EXPECT_EQ(taken.manifest.cards, 30);
    EXPECT_EQ(taken.manifest.movements, 30 + 2 * 10);
    EXPECT_TRUE(taken.manifest.disagreeing.empty());
    EXPECT_TRUE(taken.manifest.hasDocuments());
    // Only the backup is left in the folder: no staging folder, no temporary file.
    EXPECT_EQ(QDir(backups()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(taken.path).fileName()});

    const BackupManifest verified = VerifyBackup(taken.path);
    EXPECT_EQ(verified.cards, 30);
    EXPECT_EQ(verified.movements, taken.manifest.movements);

    // Restored into a new folder: the same bytes, and the cards agree with their movements.
    const RestoreOutcome restored = restore(taken.path, other());
    EXPECT_TRUE(restored.setAside.isEmpty());
    for (const QString& name :
         {ArchiveMember, SettingsMember, PasswordMember, QStringLiteral("Cartelle_Associate/ART-0001/fattura è.pdf")})
        EXPECT_EQ(ReadFileBytes(other() + name), ReadFileBytes(data() + name)) << name.toStdString();
    EXPECT_EQ(LedgerDisagreements(other(), {}), QStringList());
    EXPECT_EQ(Ledger::openForReading(other()).movements({}).size(), std::size_t(50));
    // Nothing of the restore's own work is left in the folder.
    EXPECT_EQ(QDir(other()).entryList({QStringLiteral(".velmora*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A ledger another tool left in write-ahead mode keeps its last commits in its log until a
// checkpoint, not in the file: the backup holds them all the same.
TEST_F(BackupTest, ALedgerInWriteAheadModeIsCopiedWithItsLog)
{
    makeData(6);
    std::optional<SqliteDb> tool = SqliteDb::open(Ledger::path(data()), SqliteDb::Mode::ReadWrite);
    tool->exec("PRAGMA journal_mode = WAL");
    tool->exec("PRAGMA wal_autocheckpoint = 0");
    tool->exec("INSERT INTO causali (nome) VALUES ('Solo nel log')");
    ASSERT_TRUE(QFileInfo(Ledger::path(data()) + QStringLiteral("-wal")).size() > 0);

    const BackupOutcome taken = backup();
    tool.reset();
    restore(taken.path, other());
    std::optional<SqliteDb> restored = SqliteDb::open(Ledger::path(other()), SqliteDb::Mode::ReadOnly);
    SqliteStatement query(*restored, "SELECT count(*) FROM causali WHERE nome = 'Solo nel log'");
    ASSERT_TRUE(query.step());
    EXPECT_EQ(query.integer(0), 1);
}

TEST_F(BackupTest, RestoreSetsTheCurrentDataAsideAndCanBeUndone)
{
    makeData(6);
    const BackupOutcome first = backup();
    const QByteArray archiveBefore = ReadFileBytes(data() + ArchiveMember);
    {
        Ledger ledger = Ledger::openForWriting(data());
        ledger.moveStock(2, 7, ReasonSupplierLoad, {});
    }
    const QByteArray archiveChanged = ReadFileBytes(data() + ArchiveMember);
    ASSERT_NE(archiveChanged, archiveBefore);

    // A trial run reads and checks, and changes nothing.
    restore(first.path, data(), true);
    EXPECT_EQ(ReadFileBytes(data() + ArchiveMember), archiveChanged);
    EXPECT_EQ(FindBackups(backups()).size(), std::size_t(1));

    const RestoreOutcome restored = restore(first.path, data());
    EXPECT_EQ(ReadFileBytes(data() + ArchiveMember), archiveBefore);
    EXPECT_EQ(LedgerDisagreements(data(), {}), QStringList());
    ASSERT_FALSE(restored.setAside.isEmpty());
    EXPECT_EQ(BackupReader(restored.setAside).manifest().note, SetAsideNote);
    EXPECT_TRUE(IsSetAsideName(QFileInfo(restored.setAside).fileName()));

    // The data set aside restore in turn: the restore is undone.
    restore(restored.setAside, data());
    EXPECT_EQ(ReadFileBytes(data() + ArchiveMember), archiveChanged);
    EXPECT_EQ(LedgerDisagreements(data(), {}), QStringList());
}

TEST_F(BackupTest, RestoreIsRefusedWhileAnotherCopyWorksInTheFolder)
{
    makeData(3);
    const BackupOutcome taken = backup();
    const QByteArray archive = ReadFileBytes(data() + ArchiveMember);
    {
        const FolderPresence open(data() + ArchiveMember);
        EXPECT_TRUE(refusal([&] { restore(taken.path, data()); }).contains(QStringLiteral("è aperta")));
    }
    {
        const LedgerLock saving(data());
        EXPECT_TRUE(refusal([&] { restore(taken.path, data()); }).contains(QStringLiteral("sta salvando")));
    }
    EXPECT_EQ(ReadFileBytes(data() + ArchiveMember), archive);
    EXPECT_EQ(FindBackups(backups()).size(), std::size_t(1)); // nothing set aside either
    EXPECT_EQ(QDir(data()).entryList({QStringLiteral(".velmora*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

TEST_F(BackupTest, AMissingBackupFolderIsAFailureNotANewFolder)
{
    makeData(2);
    BackupRequest request{data(), m_dir.path() + QStringLiteral("/chiavetta/Backup/"), false, false, {}, false};
    EXPECT_TRUE(refusal([&] { TakeBackup(request); }).contains(QStringLiteral("non c'è")));
    EXPECT_FALSE(QFileInfo::exists(request.backupFolder));
}

// Damaged and hostile backups: each is refused with its reason, and nothing is written into the
// folder a restore was asked for, nor beside it.
TEST_F(BackupTest, RefusesDamagedAndHostileFiles)
{
    makeData(4);
    const QString good = backup().path;
    const QByteArray goodBytes = ReadFileBytes(good);
    const QByteArray archive = ReadFileBytes(data() + ArchiveMember);
    const QString hostile = m_dir.path() + QStringLiteral("/ostile.zip");
    const auto hostileWith = [&](const QString& name) {
        std::vector<std::pair<QString, QByteArray>> members{{ArchiveMember, archive}, {name, "x"}};
        members.push_back({ManifestMember, manifestFor(members, 4)});
        writeZip(hostile, members);
    };

    struct Case
    {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"truncated", [&] { WriteFileBytes(hostile, goodBytes.left(goodBytes.size() / 2)); }, "non è un archivio zip"},
        {"not a zip", [&] { WriteFileBytes(hostile, "PK\x03\x04 nient'altro"); }, "non è un archivio zip"},
        {"a byte of the data changed",
         [&] {
             QByteArray bytes = goodBytes;
             bytes[200] = static_cast<char>(bytes[200] ^ 0x55);
             WriteFileBytes(hostile, bytes);
         },
         "danneggiato"},
        {"a member replaced, the zip itself sound",
         [&] {
             QByteArray changed = archive;
             changed[10] = 'Z';
             writeZip(hostile,
                      {{ArchiveMember, changed}, {ManifestMember, manifestFor({{ArchiveMember, archive}}, 4)}});
         },
         "è stato modificato"},
        {"a foreign zip",
         [&] {
             writeZip(hostile, {{QStringLiteral("leggimi.txt"), "ciao"}});
         },
         "non è un backup di Velmora"},
        {"a zip with our names but no manifest",
         [&] {
             writeZip(hostile, {{ArchiveMember, archive}});
         },
         "non è un backup di Velmora"},
        {"a member climbing out with ../", [&] { hostileWith(QStringLiteral("../fuori.txt")); },
         "percorso non ammesso"},
        {"a documents member climbing out", [&] { hostileWith(QStringLiteral("Cartelle_Associate/../../fuori.txt")); },
         "percorso non ammesso"},
        {"an absolute member path", [&] { hostileWith(m_dir.path() + QStringLiteral("/fuori.txt")); },
         "percorso non ammesso"},
        {"a member the manifest does not list",
         [&] {
             writeZip(hostile, {{ArchiveMember, archive},
                                {QStringLiteral("Cartelle_Associate/x/y.txt"), "in più"},
                                {ManifestMember, manifestFor({{ArchiveMember, archive}}, 4)}});
         },
         "non elenca"},
        {"a manifest that lies about a size",
         [&] {
             writeZip(hostile, {{ArchiveMember, archive + archive},
                                {ManifestMember, manifestFor({{ArchiveMember, archive}}, 4)}});
         },
         "dimensione registrata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(hostile);
        c.make();
        const QString verified = refusal([&] { VerifyBackup(hostile); });
        EXPECT_TRUE(verified.contains(QString::fromUtf8(c.reason))) << verified.toStdString();
        const QString restored = refusal([&] { restore(hostile, other()); });
        EXPECT_TRUE(restored.contains(QString::fromUtf8(c.reason))) << restored.toStdString();
        EXPECT_TRUE(QDir(other()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/fuori.txt")));
    }
}

// A member that inflates far past the size its zip and its manifest give: reading stops there.
TEST_F(BackupTest, AZipBombStopsAtTheDeclaredSize)
{
    makeData(1);
    const QByteArray small = ReadFileBytes(data() + ArchiveMember);
    const QByteArray huge(64 << 20, '\0');
    const QString bomb = m_dir.path() + QStringLiteral("/bomba.zip");
    writeZip(bomb, {{ArchiveMember, huge}, {ManifestMember, manifestFor({{ArchiveMember, small}}, 1)}});
    // The sizes of the member, in its local header, its data descriptor and the central
    // directory, made to say the small size.
    QByteArray bytes = ReadFileBytes(bomb);
    ASSERT_LT(bytes.size(), 1 << 20);
    const auto le32 = [&](qsizetype at) {
        return static_cast<quint32>(static_cast<uchar>(bytes[at])) |
               static_cast<quint32>(static_cast<uchar>(bytes[at + 1])) << 8 |
               static_cast<quint32>(static_cast<uchar>(bytes[at + 2])) << 16 |
               static_cast<quint32>(static_cast<uchar>(bytes[at + 3])) << 24;
    };
    const auto put32 = [&](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const auto hugeSize = static_cast<quint32>(huge.size());
    int patched = 0;
    for (qsizetype at = 0; at + 4 <= bytes.size(); ++at) {
        if (at + 8 <= bytes.size() && le32(at) == 0x08074b50 && le32(at + 12) == hugeSize) // data descriptor
            put32(at + 12, static_cast<quint32>(small.size())), ++patched;
        else if (at + 28 <= bytes.size() && le32(at) == 0x02014b50 && le32(at + 24) == hugeSize) // central directory
            put32(at + 24, static_cast<quint32>(small.size())), ++patched;
        else if (at + 26 <= bytes.size() && le32(at) == 0x04034b50 && le32(at + 22) == hugeSize) // local header
            put32(at + 22, static_cast<quint32>(small.size())), ++patched;
    }
    ASSERT_GE(patched, 1);
    WriteFileBytes(bomb, bytes);

    const QString refused = refusal([&] { restore(bomb, other()); });
    EXPECT_TRUE(refused.contains(QStringLiteral("più grande di quanto dichiarato"))) << refused.toStdString();
    EXPECT_TRUE(QDir(other()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(refusal([&] { VerifyBackup(bomb); }).isEmpty());
}

// A backup taken while one process records movements and another appends cards in batches, as
// an import does: every backup restores to cards that agree with their movements.
TEST_F(BackupTest, BackupsTakenWhileOthersWriteRestoreConsistent)
{
    makeData(40);
    FaultChild mover([&]() {
        Ledger ledger = Ledger::openForWriting(data());
        std::mt19937 random(7);
        for (int i = 0; i < 200; ++i) {
            const int position = 1 + static_cast<int>(random() % 40);
            ledger.moveStock(position, 3, ReasonSupplierLoad, {});
            ledger.moveStock(position, -1, ReasonSale, {});
        }
        return 0;
    });
    FaultChild importer([&]() {
        Ledger ledger = Ledger::openForWriting(data());
        for (int batch = 0; batch < 20; ++batch) {
            std::vector<CardSave> saves;
            for (int n = 0; n < 25; ++n) {
                TSchedaArticolo card = ArchiveBuilder::sampleCard(1000 + batch * 25 + n);
                card.setText(Campo::Giacenza, QString::number(n + 1));
                saves.push_back({card, 0, {}});
            }
            ledger.saveCards(saves);
        }
        return 0;
    });
    std::vector<QString> taken;
    while (mover.running() || importer.running() || taken.size() < 3)
        taken.push_back(backup().path);
    EXPECT_EQ(mover.wait().exitCode, 0);
    EXPECT_EQ(importer.wait().exitCode, 0);

    for (const QString& path : taken) {
        SCOPED_TRACE(path.toStdString());
        const QString folder = m_dir.path() + QStringLiteral("/r-") + QFileInfo(path).completeBaseName() + '/';
        const RestoreOutcome restored = RestoreBackup({path, folder, folder + QStringLiteral("Backup/"), true, false});
        EXPECT_TRUE(restored.manifest.disagreeing.empty());
        EXPECT_EQ(LedgerDisagreements(folder, {}), QStringList());
    }
}

// Killed at random moments during a backup: the earlier backups stay sound, and no file is
// left under a backup's name that is not a whole, verified backup.
TEST_F(BackupTest, AKilledBackupLeavesNoPartialFile)
{
    makeData(300);
    const QString earlier = backup().path;
    const QByteArray earlierBytes = ReadFileBytes(earlier);
    std::mt19937 random(11);
    for (int round = 0; round < 12; ++round) {
        FaultChild victim([&]() {
            for (;;)
                backup();
            return 0;
        });
        victim.killAfter(std::chrono::microseconds(2000 + random() % 60000));
    }
    EXPECT_EQ(ReadFileBytes(earlier), earlierBytes);
    for (const BackupFile& file : FindBackups(backups())) {
        SCOPED_TRACE(file.path.toStdString());
        EXPECT_NO_THROW(VerifyBackup(file.path));
    }
    // A later backup clears what the killed ones left once it is old; none of it has a backup's name.
    for (const QString& name : QDir(backups()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!name.startsWith(QStringLiteral(".velmora-backup-"))) {
            EXPECT_TRUE(BackupTimeOfName(name).has_value()) << name.toStdString();
        }
    }
}

// A full disk part-way through a backup, while the data are copied under the lock and while the
// zip file is written: a message, no file under a backup's name, nothing deleted.
TEST_F(BackupTest, AFullDiskDuringABackupIsReportedAndDeletesNothing)
{
    makeData(300);
    // A document that does not compress makes the zip file the largest file a backup writes.
    QDir().mkpath(data() + QStringLiteral("Cartelle_Associate/ART-0001"));
    QByteArray noise(700000, Qt::Uninitialized);
    std::mt19937 random(3);
    for (char& byte : noise)
        byte = static_cast<char>(random());
    WriteFileBytes(data() + QStringLiteral("Cartelle_Associate/ART-0001/foto.jpg"), noise);
    const QString earlier = backup(true).path;
    const qint64 archiveSize = QFileInfo(data() + ArchiveMember).size();
    for (const long long limit : {archiveSize / 2, archiveSize + 4096}) {
        SCOPED_TRACE(limit);
        const ChildOutcome full = RunWithFileSizeLimit(limit, [&](QString* message) {
            try {
                backup(true);
                return true;
            } catch (const BackupError& error) {
                *message = error.reason();
                return false;
            }
        });
        ASSERT_TRUE(full.ran);
        EXPECT_FALSE(full.ok);
        EXPECT_FALSE(full.message.isEmpty());
        const std::vector<BackupFile> left = FindBackups(backups());
        ASSERT_EQ(left.size(), std::size_t(1));
        EXPECT_EQ(left.front().path, earlier);
    }
    EXPECT_NO_THROW(VerifyBackup(earlier));
}

// A restore killed at any moment is finished by the next use of the folder: the folder holds
// the old data or the new, never a mix of the two.
TEST_F(BackupTest, AKilledRestoreIsFinishedByTheNextUse)
{
    makeData(200);
    const QString older = backup().path;
    const QByteArray olderArchive = ReadFileBytes(data() + ArchiveMember);
    {
        Ledger ledger = Ledger::openForWriting(data());
        for (int p = 1; p <= 200; p += 7)
            ledger.moveStock(p, 4, ReasonSupplierLoad, {});
    }
    std::mt19937 random(5);
    for (int round = 0; round < 10; ++round) {
        const QByteArray before = ReadFileBytes(data() + ArchiveMember);
        FaultChild victim([&]() {
            restore(older, data());
            return 0;
        });
        victim.killAfter(std::chrono::microseconds(random() % 80000));
        QString reason;
        ASSERT_TRUE(CompleteInterruptedRestore(data(), &reason)) << reason.toStdString();
        const QByteArray after = ReadFileBytes(data() + ArchiveMember);
        EXPECT_TRUE(after == before || after == olderArchive);
        EXPECT_EQ(LedgerDisagreements(data(), {}), QStringList());
        // The next round restores over changed data again.
        Ledger::openForWriting(data()).moveStock(3, 1, ReasonSupplierLoad, {});
    }
}

// The automatic backup: when it is due, what a failure leaves (a reason for the launcher, no
// backup deleted), and rotation only after a good one.
TEST_F(BackupTest, AutomaticBackupIsDueRotatesAndSaysAFailure)
{
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_FALSE(AutoBackupDue(data(), AutoBackupMoment::Start, now)); // no archive: nothing to keep
    makeData(5);
    EXPECT_TRUE(AutoBackupDue(data(), AutoBackupMoment::Start, now));
    EXPECT_TRUE(AutoBackupDue(data(), AutoBackupMoment::LastWindowClosed, now));

    // Older backups in the folder of the settings, a day and a month back.
    const QString good = TakeBackup({data(), data() + QStringLiteral("Backup/"), false, true, false, false}).path;
    const QStringList older = {BackupFileName(now.addDays(-1)), BackupFileName(now.addDays(-2)),
                               BackupFileName(now.addMonths(-1))};
    for (const QString& name : older)
        QFile::copy(good, data() + QStringLiteral("Backup/") + name);
    EXPECT_FALSE(AutoBackupDue(data(), AutoBackupMoment::Start, now.addSecs(1)));

    // A folder that is not there: the failure is kept for the launcher, nothing is deleted.
    WriteFileBytes(data() + SettingsMember, "[Backup]\r\nCartella=" + (m_dir.path() + "/chiavetta/Backup").toUtf8() +
                                                "\r\nGiornalieri=1\r\nMensili=1\r\n");
    const AutoBackupOutcome failed = RunAutoBackup(data());
    RecordAutoBackup(data(), failed);
    EXPECT_TRUE(failed.path.isEmpty());
    EXPECT_TRUE(failed.failure.contains(QStringLiteral("non c'è"))) << failed.failure.toStdString();
    EXPECT_EQ(SummariseBackups(data()).failure, failed.failure);
    EXPECT_FALSE(AutoBackupDue(data(), AutoBackupMoment::LastWindowClosed, QDateTime::currentDateTime()));
    EXPECT_TRUE(AutoBackupDue(data(), AutoBackupMoment::LastWindowClosed, QDateTime::currentDateTime().addSecs(3700)));

    // Back to the default folder, keeping one day and one month: the new backup stays alone.
    WriteFileBytes(data() + SettingsMember, "[Backup]\r\nGiornalieri=1\r\nMensili=1\r\n");
    const AutoBackupOutcome done = RunAutoBackup(data());
    RecordAutoBackup(data(), done);
    ASSERT_TRUE(done.failure.isEmpty()) << done.failure.toStdString();
    const std::vector<BackupFile> left = FindBackups(data() + QStringLiteral("Backup/"));
    ASSERT_EQ(left.size(), std::size_t(1));
    EXPECT_EQ(left.front().path, done.path);
    const BackupSummary summary = SummariseBackups(data());
    EXPECT_TRUE(summary.failure.isEmpty());
    EXPECT_EQ(summary.lastGood, BackupTimeOfName(QFileInfo(done.path).fileName()));
}

TEST(BackupRotation, KeepsTheLastBackupOfEachRecentDayAndMonth)
{
    const auto at = [](const char* when) {
        const QDateTime time = QDateTime::fromString(QString::fromLatin1(when), QStringLiteral("yyyy-MM-dd HH:mm"));
        return BackupFile{BackupFileName(time), time, 0};
    };
    std::vector<BackupFile> backups = {
        at("2026-09-30 18:00"),                                                 // the last of September
        at("2026-09-02 18:00"), at("2026-10-15 08:00"), at("2026-10-31 18:00"), // the last of October
        at("2026-11-28 18:00"), at("2026-12-01 09:00"), at("2026-12-01 18:00"), at("2026-12-02 18:00"),
        at("2026-12-03 09:00"), at("2026-12-03 12:00"), at("2026-12-03 17:00"),
    };
    // What a restore set aside stays, whatever its age.
    BackupFile setAside = at("2026-08-01 10:00");
    setAside.path = BackupFileName(setAside.when, true);
    setAside.setAside = true;
    backups.push_back(setAside);
    std::vector<BackupFile> sorted = backups;
    std::sort(sorted.begin(), sorted.end(), [](const BackupFile& a, const BackupFile& b) { return a.when < b.when; });

    struct Case
    {
        int daily;
        int monthly;
        std::vector<const char*> dropped;
    };
    const std::vector<Case> cases = {
        // Three days keep their last; December, November, October and September keep theirs.
        {3, 4, {"2026-09-02 18:00", "2026-10-15 08:00", "2026-12-01 09:00", "2026-12-03 09:00", "2026-12-03 12:00"}},
        // One day, one month: only the newest.
        {1,
         1,
         {"2026-09-02 18:00", "2026-09-30 18:00", "2026-10-15 08:00", "2026-10-31 18:00", "2026-11-28 18:00",
          "2026-12-01 09:00", "2026-12-01 18:00", "2026-12-02 18:00", "2026-12-03 09:00", "2026-12-03 12:00"}},
        // Plenty: every day's last stays, the earlier ones of a day go.
        {10, 12, {"2026-12-01 09:00", "2026-12-03 09:00", "2026-12-03 12:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.daily << " days, " << c.monthly << " months");
        std::vector<QString> expected;
        for (const char* when : c.dropped)
            expected.push_back(at(when).path);
        std::vector<QString> dropped;
        for (const BackupFile& file : BackupsToDrop(sorted, c.daily, c.monthly))
            dropped.push_back(file.path);
        std::sort(expected.begin(), expected.end());
        std::sort(dropped.begin(), dropped.end());
        EXPECT_EQ(dropped, expected);
    }
}

TEST(BackupNames, OnlyTheBackupsOwnNamesCount)
{
    const QDateTime when(QDate(2026, 12, 3), QTime(17, 4, 9));
    EXPECT_EQ(BackupFileName(when), QStringLiteral("Velmora_2026-12-03_170409.zip"));
    EXPECT_EQ(BackupTimeOfName(BackupFileName(when)), when);
    EXPECT_EQ(BackupFileName(when, true), QStringLiteral("Velmora_2026-12-03_170409_prima_del_ripristino.zip"));
    EXPECT_EQ(BackupTimeOfName(BackupFileName(when, true)), when);
    EXPECT_TRUE(IsSetAsideName(BackupFileName(when, true)));
    EXPECT_FALSE(IsSetAsideName(BackupFileName(when)));
    for (const char* name : {"Velmora_2026-12-03_170409.zip.tmp", "Velmora_2026-13-03_170409.zip",
                             "velmora_2026-12-03_170409.zip", "Velmora_2026-12-03_1704.zip", "foto.zip"})
        EXPECT_FALSE(BackupTimeOfName(QString::fromLatin1(name))) << name;
    for (const char* name : {"../x", "a//b", "./a", "/etc/passwd", "Cartelle_Associate/..", ""})
        EXPECT_FALSE(IsSafeMemberName(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(IsSafeMemberName(QStringLiteral("Cartelle_Associate/ART 1/fattura..pdf")));
}

} // namespace
