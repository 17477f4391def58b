/*
 * Checks how the program gets its data folder: finding the remembered one, asking for one at the
 * start, preparing it with a password, and the window that puts the question. FirstStart keeps the
 * settings and the home in a temporary folder and plays the user, so DataFolderAtStart runs
 * without a real window. The tests follow a choice from the answer to the folder on disk, then
 * call foundNow to see what the next start would find. The window is tested by itself at the end.
 */
#include "access/passwordstore.h"
#include "app/datafolder.h"
#include "app/tfrmcartelladati.h"
#include "config/velmora_config.h"
#include "support/fakemessages.h"
#include "support/guitest.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using Kind = FakeMessages::Kind;

namespace {

const QString kInitial = QString::fromUtf8(velmora::config::kInitialPassword);

// An installed program's user: a home, a settings folder, and the answers given to the question.
struct FirstStart
{
    QTemporaryDir dir;
    FakeMessages messages;
    QStringList proposals;                 // what the question proposed, each time it was asked
    QList<std::optional<QString>> answers; // the user's answers, in turn; giving up when none is left

    // Both places lie under the temporary folder, so no test reads or changes the real user's
    // settings.
    UserPlaces user() const { return {dir.filePath(QStringLiteral("config")), dir.filePath(QStringLiteral("home"))}; }
    QString home(const QString& name) const { return dir.filePath(QStringLiteral("home/") + name); }
    std::optional<QString> start(const DataFolder& found)
    {
        // The home must exist first: a folder is refused when the one above it is missing, and the
        // answers here are mostly direct children of the home.
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        // Stands in for the window: it notes the proposal, then hands out the next answer. With no
        // answers left it returns nullopt, which means giving up, so a repeated question can't go
        // on for ever.
        return DataFolderAtStart(found, user(), messages, [this](const QString& proposed) {
            proposals << proposed;
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        });
    }
    // Looks the folder up afresh at each call, so a call after start shows what start has
    // remembered.
    DataFolder foundNow() const { return FindDataFolder(QStringLiteral("/usr/bin/velmora"), user()); }
};

QPushButton* button(QWidget& window, const char* name)
{
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT
private slots:
    void preparingMakesTheFolderWithTheInitialPassword();
    void preparingKeepsAChangedPassword();
    void preparingRefusesWhatIsNotAFolderToMake_data();
    void preparingRefusesWhatIsNotAFolderToMake();
    void firstStartAsksPreparesAndRemembers();
    void givingUpAtTheFirstStartMakesNothing();
    void aFolderThatCannotBeMadeIsSaidAndAskedAgain();
    void aMissingFolderIsSaidWithItsPath();
    void aMissingFolderMayBeReplacedOnlyByChoice();
    void windowProposesTheHomeFolder();
    void windowTakesASharedFolder_data();
    void windowTakesASharedFolder();
};

void TestDataFolder::preparingMakesTheFolderWithTheInitialPassword()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Velmora/"));
    QString error;
    QVERIFY2(PrepareDataFolder(folder, &error), qPrintable(error));
    // Checking the password proves that the folder was made and that its password store is usable.
    QCOMPARE(PasswordStore::InProgramFolder(folder).Check(kInitial), PasswordCheck::Accepted);
    // Again: nothing to do, and no failure.
    QVERIFY(PrepareDataFolder(folder, &error));
}

void TestDataFolder::preparingKeepsAChangedPassword()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const PasswordStore store = PasswordStore::InProgramFolder(folder);
    // The changed password is stored before the folder is prepared. Preparing must then leave it
    // alone, and the initial password must stay refused.
    QVERIFY(store.Replace(QStringLiteral("Magazzino99")));
    QString error;
    QVERIFY(PrepareDataFolder(folder, &error));
    QCOMPARE(store.Check(QStringLiteral("Magazzino99")), PasswordCheck::Accepted);
    QCOMPARE(store.Check(kInitial), PasswordCheck::Refused);
}

void TestDataFolder::preparingRefusesWhatIsNotAFolderToMake_data()
{
    QTest::addColumn<QString>("name"); // under the temporary folder, or as it is when it has no "/"
    QTest::addColumn<QString>("reason");
    QTest::newRow("share not mounted") << QStringLiteral("/mnt-share/Velmora") << QStringLiteral("non esiste");
    QTest::newRow("a file") << QStringLiteral("/file") << QStringLiteral("è un file");
    QTest::newRow("relative") << QStringLiteral("Velmora") << QStringLiteral("percorso completo");
}

void TestDataFolder::preparingRefusesWhatIsNotAFolderToMake()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // "/file" becomes the file inside the temporary folder, while "Velmora" is passed as it is, a
    // relative path.
    const QString folder = name.startsWith(u'/') ? dir.path() + name : name;
    QString error;
    QVERIFY(!PrepareDataFolder(folder, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The file made above must remain the sole entry: for "/mnt-share/Velmora" not even the
    // missing parent may be created.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("file")});
    // A relative path that was wrongly accepted would turn up in the working directory, outside
    // the temporary folder.
    QVERIFY(!QFileInfo::exists(QStringLiteral("Velmora")));
}

void TestDataFolder::firstStartAsksPreparesAndRemembers()
{
    FirstStart s;
    const DataFolder found = s.foundNow();
    QCOMPARE(found.kind, DataFolder::Kind::NotChosen);
    const QString shared = s.home(QStringLiteral("condivisa"));
    s.answers << shared;
    // The answer has no final slash, but the folder returned has one, as does the folder found at
    // the next start.
    QCOMPARE(s.start(found), std::optional<QString>(shared + u'/'));
    QCOMPARE(s.proposals, QStringList{s.home(QStringLiteral("Velmora/"))});
    QCOMPARE(PasswordStore::InProgramFolder(shared + u'/').Check(kInitial), PasswordCheck::Accepted);
    QVERIFY(s.messages.shown.isEmpty());
    // The next start finds it without asking.
    const DataFolder next = s.foundNow();
    QCOMPARE(next.kind, DataFolder::Kind::Chosen);
    QCOMPARE(next.folder, shared + u'/');
}

void TestDataFolder::givingUpAtTheFirstStartMakesNothing()
{
    FirstStart s;
    // No answers were queued, so the first question is already met by giving up.
    QCOMPARE(s.start(s.foundNow()), std::nullopt);
    QVERIFY(!QFileInfo::exists(s.home(QStringLiteral("Velmora"))));
    QCOMPARE(s.foundNow().kind, DataFolder::Kind::NotChosen);
}

void TestDataFolder::aFolderThatCannotBeMadeIsSaidAndAskedAgain()
{
    FirstStart s;
    // Neither mnt nor mnt/share exists, so this answer fails and the second one, under the home,
    // is used.
    const QString unmounted = s.dir.filePath(QStringLiteral("mnt/share/Velmora"));
    s.answers << unmounted << s.home(QStringLiteral("Velmora"));
    QCOMPARE(s.start(s.foundNow()), std::optional<QString>(s.home(QStringLiteral("Velmora/"))));
    QCOMPARE(s.messages.shown.size(), 1);
    QCOMPARE(s.messages.last().kind, Kind::Warning);
    QCOMPARE(s.messages.last().caption, QStringLiteral("Cartella dei dati"));
    QVERIFY(s.messages.last().text.contains(QDir::toNativeSeparators(unmounted)));
    // Asked again with the folder that failed, so that it can be mended.
    QCOMPARE(s.proposals.size(), 2);
    QCOMPARE(s.proposals.at(1), unmounted + u'/');
    // The failed attempt must not leave the parent folders behind either, as they would hide that
    // the share isn't mounted.
    QVERIFY(!QFileInfo::exists(s.dir.filePath(QStringLiteral("mnt"))));
}

void TestDataFolder::aMissingFolderIsSaidWithItsPath()
{
    FirstStart s;
    const QString drive = s.dir.filePath(QStringLiteral("usb/Velmora/"));
    // The user declines to choose another folder, so start ends with nullopt and the folder
    // question is never put.
    s.messages.answerNext(false);
    QCOMPARE(s.start({DataFolder::Kind::Missing, drive}), std::nullopt);
    QCOMPARE(s.messages.shown.size(), 1);
    QCOMPARE(s.messages.last().kind, Kind::Confirm);
    QVERIFY(s.messages.last().text.startsWith(
        QStringLiteral("La cartella dei dati %1 non è raggiungibile")
            .arg(QDir::toNativeSeparators(s.dir.filePath(QStringLiteral("usb/Velmora"))))));
    QVERIFY(s.proposals.isEmpty());
    QVERIFY(!QFileInfo::exists(drive));
}

void TestDataFolder::aMissingFolderMayBeReplacedOnlyByChoice()
{
    FirstStart s;
    const QString drive = s.dir.filePath(QStringLiteral("usb/Velmora/"));
    // Here the user agrees to choose again. The question proposes the missing folder first, and
    // the new choice replaces it in the settings.
    s.messages.answerNext(true);
    s.answers << s.home(QStringLiteral("Velmora"));
    QCOMPARE(s.start({DataFolder::Kind::Missing, drive}), std::optional<QString>(s.home(QStringLiteral("Velmora/"))));
    QCOMPARE(s.proposals, QStringList{drive});
    QCOMPARE(s.foundNow().folder, s.home(QStringLiteral("Velmora/")));
}

void TestDataFolder::windowProposesTheHomeFolder()
{
    FakeMessages messages;
    // The two paths are equal here, so the personal choice is checked. In windowTakesASharedFolder
    // they differ, and the shared one is.
    TfrmCartellaDati window(messages, QStringLiteral("/home/anna/Velmora/"), QStringLiteral("/home/anna/Velmora/"));
    QCOMPARE(window.windowTitle().trimmed(), QStringLiteral("Cartella dei dati"));
    window.show();
    QVERIFY(window.findChild<QRadioButton*>(QStringLiteral("rbPersonale"))->isChecked());
    // The path field is disabled while the personal folder is chosen.
    QVERIFY(!window.findChild<QLineEdit*>(QStringLiteral("txtCartella"))->isEnabled());
    QTest::mouseClick(button(window, "btnOK"), Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.Cartella(), QStringLiteral("/home/anna/Velmora/"));
}

void TestDataFolder::windowTakesASharedFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning"); // empty: accepted
    // The blanks around the path are dropped: " /srv/magazzino " is accepted as "/srv/magazzino".
    QTest::newRow("absolute") << QStringLiteral(" /srv/magazzino ") << QString();
    QTest::newRow("nothing typed") << QString() << QStringLiteral("Indicare la cartella condivisa.");
    QTest::newRow("relative") << QStringLiteral("magazzino")
                              << QStringLiteral("Indicare il percorso completo della cartella, che inizi con /.");
}

void TestDataFolder::windowTakesASharedFolder()
{
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    FakeMessages messages;
    // A remembered folder that is missing comes back as the shared one, to be mended.
    TfrmCartellaDati window(messages, QStringLiteral("/home/anna/Velmora/"), QStringLiteral("/mnt/usb/Velmora/"));
    window.show();
    auto* text = window.findChild<QLineEdit*>(QStringLiteral("txtCartella"));
    QVERIFY(window.findChild<QRadioButton*>(QStringLiteral("rbCondivisa"))->isChecked());
    // The field shows the path without its final slash.
    QCOMPARE(text->text(), QStringLiteral("/mnt/usb/Velmora"));
    text->setText(typed);
    QTest::mouseClick(button(window, "btnOK"), Qt::LeftButton);
    if (warning.isEmpty()) {
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // A typed folder comes back without a final slash, while the personal one above keeps it.
        // DataFolderAtStart returns the slash in both cases.
        QCOMPARE(window.Cartella(), QStringLiteral("/srv/magazzino"));
        QVERIFY(messages.shown.isEmpty());
    } else {
        // A refused path gives one message and leaves the window open, so the user can correct it.
        QVERIFY(window.isVisible());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.last().text, warning);
    }
}

VELMORA_GUI_TEST_MAIN(TestDataFolder)
#include "test_datafolder.moc"
