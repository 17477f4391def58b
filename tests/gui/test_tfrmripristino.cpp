/*
 * Checks how backups of a program folder are listed, previewed and restored, and what the launcher
 * says about them. A test starts from a BackupFolder, which saves cards through the ledger and
 * adds zips under Backup/, and then calls the window's handlers directly. Comparing the archive's
 * bytes before and after tells whether a restore replaced it. The presence mark on the archive is
 * shared state: the fixture holds one, and a second one held elsewhere makes the restore refuse.
 */
#include "app/tfrmavvio.h"
#include "app/tfrmripristino.h"
#include "archive/stockchange.h"
#include "backup/backupfiles.h"
#include "backup/takebackup.h"
#include "ledger/ledger.h"
#include "platform/folderpresence.h"
#include "support/archivebuilder.h"
#include "support/filebytes.h"
#include "support/guitest.h"
#include "support/testcontext.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <optional>

namespace {

// A program folder with cards saved through the ledger, and its backups in Backup/.
struct BackupFolder : TestContext
{
    explicit BackupFolder(int cards)
    {
        // Local to the constructor, so this ledger is gone before a test opens one of its own on
        // the same folder.
        Ledger ledger = Ledger::openForWriting(folder());
        std::vector<CardSave> saves;
        for (int n = 1; n <= cards; ++n)
            saves.push_back({ArchiveBuilder::sampleCard(n), 0, {}});
        ledger.saveCards(saves);
        // As the program does: this copy is present in its folder, and lets go for a restore.
        ctx.presence = [this](bool present) {
            // The mark already held is dropped before a new one is taken. With false this is all
            // that happens, which leaves the archive free to be replaced.
            presence.reset();
            if (present)
                presence.emplace(file(ArchiveMember));
        };
        ctx.presence(true);
    }
    QString backup()
    {
        BackupRequest request;
        request.programFolder = folder();
        request.backupFolder = file(QStringLiteral("Backup/"));
        // The fixture does not make Backup/ itself, so the first backup has to.
        request.createFolder = true;
        return TakeBackup(request).path;
    }
    // Empty while the folder is let go. The lambda in ctx.presence captures this, so the fixture
    // must stay where it was built. As a member of the derived struct it is released before the
    // TestContext base is destroyed.
    std::optional<FolderPresence> presence;
};

template <class T>
T* child(QWidget& window, const char* name)
{
    // Null when no child has both this name and type T. The callers use the result unchecked, so
    // renaming a control in the window means renaming it here too.
    return window.findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class TestTfrmRipristino : public QObject
{
    Q_OBJECT
private slots:
    void listsPreviewsAndRestores();
    void anUnreadableBackupIsListedButCannotBeChosen();
    void aRestoreRefusedWhileAnotherCopyIsOpenChangesNothing();
    void theLauncherSaysTheLastBackupAndAFailedOne();
};

void TestTfrmRipristino::listsPreviewsAndRestores()
{
    BackupFolder t(12);
    const QString older = t.backup();
    const QByteArray olderArchive = ReadFileBytes(t.file(ArchiveMember));
    // Makes the current archive differ from the older backup; without it the byte comparison after
    // the restore would prove nothing.
    Ledger::openForWriting(t.folder()).moveStock(3, 9, ReasonSupplierLoad, {});
    QTest::qWait(1000); // the next backup's name is a second later
    t.backup();

    TfrmRipristino window(t.ctx);
    auto* list = child<QTreeWidget>(window, "lstBackup");
    QCOMPARE(list->topLevelItemCount(), 2);
    // The stock move adds no card, so this column stays at 12, while the next one goes from 12 in
    // the older backup to 13 in the newer.
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("12"));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("13")); // the newest first
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("12"));

    // Row 1 is the older backup, the one taken before the stock move.
    list->setCurrentItem(list->topLevelItem(1));
    window.btnAnteprimaClick();
    auto* grid = child<QTableView>(window, "grdAnteprima");
    QCOMPARE(grid->model()->rowCount(), 12);
    QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(child<QLabel>(window, "lblAnteprima")->text().contains(QStringLiteral("sola lettura")));

    // The answer has to be queued first, because the confirmation is asked inside
    // btnRipristinaClick().
    t.messages.answerNext(true);
    window.btnRipristinaClick();
    QCOMPARE(t.messages.shown.size(), 2);
    QCOMPARE(t.messages.shown[0].kind, FakeMessages::Kind::Confirm);
    QCOMPARE(t.messages.last().kind, FakeMessages::Kind::Information);
    // The closing message names the backup into which the replaced archive was set aside.
    QVERIFY2(t.messages.last().text.contains(QStringLiteral("_prima_del_ripristino.zip")),
             qPrintable(t.messages.last().text));
    QCOMPARE(ReadFileBytes(t.file(ArchiveMember)), olderArchive);
    Q_UNUSED(older);
    // The set-aside backup joins the list; this copy is present in its folder again.
    QCOMPARE(list->topLevelItemCount(), 3);
    QVERIFY(FolderInUse(t.file(ArchiveMember)));
}

void TestTfrmRipristino::anUnreadableBackupIsListedButCannotBeChosen()
{
    BackupFolder t(2);
    QDir().mkpath(t.file(QStringLiteral("Backup")));
    // The name has the form of a real backup, so the file is listed; what cannot be read is its
    // content.
    WriteFileBytes(t.file(QStringLiteral("Backup/Velmora_2026-01-02_030405.zip")), "non è uno zip");
    TfrmRipristino window(t.ctx);
    auto* list = child<QTreeWidget>(window, "lstBackup");
    QCOMPARE(list->topLevelItemCount(), 1);
    QVERIFY(list->topLevelItem(0)->text(4).startsWith(QStringLiteral("Illeggibile: ")));
    QVERIFY(!child<QPushButton>(window, "btnRipristina")->isEnabled());
    QVERIFY(!child<QPushButton>(window, "btnAnteprima")->isEnabled());
}

void TestTfrmRipristino::aRestoreRefusedWhileAnotherCopyIsOpenChangesNothing()
{
    BackupFolder t(3);
    t.backup();
    // Changes the archive after the backup, so a restore that went through would show in the bytes
    // compared below.
    Ledger::openForWriting(t.folder()).moveStock(1, 2, ReasonSupplierLoad, {});
    const QByteArray archive = ReadFileBytes(t.file(ArchiveMember));
    // Stands for the other copy: a second mark beside the fixture's own, held until the test ends.
    // The restore window can let go of the fixture's mark but not of this one.
    const FolderPresence otherCopy(t.file(ArchiveMember));

    TfrmRipristino window(t.ctx);
    // The user agrees, so the refusal comes from the other copy and not from a "no".
    t.messages.answerNext(true);
    window.btnRipristinaClick();
    QCOMPARE(t.messages.last().kind, FakeMessages::Kind::Warning);
    QVERIFY2(t.messages.last().text.contains(QStringLiteral("un'altra copia di Velmora è aperta")),
             qPrintable(t.messages.last().text));
    QCOMPARE(ReadFileBytes(t.file(ArchiveMember)), archive);
    // Still the one backup taken above: a refused restore leaves no set-aside backup behind.
    QCOMPARE(FindBackups(t.file(QStringLiteral("Backup/"))).size(), std::size_t(1));
}

void TestTfrmRipristino::theLauncherSaysTheLastBackupAndAFailedOne()
{
    BackupFolder t(2);
    TfrmAvvio launcher(t.ctx);
    auto* line = child<QLabel>(launcher, "lblBackup");
    launcher.showBackupState(false);
    QCOMPARE(line->toolTip(), QStringLiteral("Ultimo backup dei dati: nessuno"));
    launcher.showBackupState(true);
    QCOMPARE(line->toolTip(), QStringLiteral("Backup dei dati in corso…"));

    const QString taken = t.backup();
    launcher.showBackupState(false);
    // The expected time comes from the backup's name and not from the clock, so a minute that
    // turns in between does no harm. A name stamped 2026-01-02_030405 reads "02/01/2026 alle
    // 03:04".
    QCOMPARE(
        line->toolTip(),
        QStringLiteral("Ultimo backup dei dati: %1")
            .arg(BackupTimeOfName(QFileInfo(taken).fileName())->toString(QStringLiteral("dd/MM/yyyy 'alle' HH:mm"))));

    // The failure reaches the launcher through the program folder, not through an argument: the
    // next showBackupState(false) finds it there and shows it in place of the backup that
    // succeeded.
    WriteBackupStatus(
        t.folder(), {QStringLiteral("la cartella dei backup /media/chiavetta non c'è"), QDateTime::currentDateTime()});
    launcher.showBackupState(false);
    QVERIFY2(line->toolTip().startsWith(QStringLiteral("Backup non riuscito: la cartella dei backup /media/chiavetta")),
             qPrintable(line->toolTip()));
}

VELMORA_GUI_TEST_MAIN(TestTfrmRipristino)
#include "test_tfrmripristino.moc"
