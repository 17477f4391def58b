/*
 * Checks how the program decides where its data lives and how that choice is remembered.
 * FindDataFolder prefers the executable's own folder; for an executable among the system's
 * programs it turns to the user's settings file, and it answers with a kind and a folder.
 * RememberDataFolder writes that settings file, and the tests also write it directly. User paths
 * lie in a temporary folder, so the real home and settings stay untouched.
 */
#include "platform/programfolder.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Parent folders are made first, since opening a file for writing does not create them. A failed
// assertion ends only this helper, not the test.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(WriteFileBytes(path, bytes));
}

// A user with their own home and settings folder, and a place for executables.
class DataFolderTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    UserPlaces user() const { return {path(QStringLiteral("config")), path(QStringLiteral("home"))}; }
    // Replaces the whole settings file and bypasses the checks of RememberDataFolder, so that a
    // relative path can be tried too.
    void remember(const QByteArray& value) { Write(UserSettingsPath(user()), "[Dati]\nCartella=" + value + "\n"); }
    // An executable installed with the system's programs: no program folder of its own.
    static QString installed() { return QStringLiteral("/usr/bin/velmora"); }

    QTemporaryDir m_dir;
};

TEST_F(DataFolderTest, AFolderOfItsOwnKeepsTheProgramsFiles)
{
    // Each file only a program folder holds makes the executable's folder the program folder.
    for (const char* name : {"Schedario_Articoli.edb", "Velmora.ini", "unins000.dll", ""}) {
        SCOPED_TRACE(name);
        QTemporaryDir programs;
        if (*name)
            Write(programs.filePath(QString::fromLatin1(name)), "x");
        // The remembered folder must lose against the executable's own. The empty name writes no
        // file at all, and the folder still counts as Portable.
        remember(path(QStringLiteral("elsewhere")).toUtf8());
        const DataFolder found = FindDataFolder(programs.filePath(QStringLiteral("velmora")), user());
        EXPECT_EQ(found.kind, DataFolder::Kind::Portable);
        EXPECT_EQ(found.folder, programs.path() + u'/');
    }
}

TEST_F(DataFolderTest, InstalledWithNothingChosenProposesTheHomeFolder)
{
    const DataFolder found = FindDataFolder(installed(), user());
    EXPECT_EQ(found.kind, DataFolder::Kind::NotChosen);
    EXPECT_EQ(found.folder, path(QStringLiteral("home/Velmora/")));
    // Nothing is made by looking.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("home/Velmora"))));
}

TEST_F(DataFolderTest, InstalledUsesTheRememberedFolder)
{
    const QString data = path(QStringLiteral("share/Velmora/"));
    // The folder must hold something to count as Chosen: an empty one is reported as Missing, like
    // a mount point without its drive.
    Write(data + QStringLiteral("unins000.dll"), "[Accesso]\n");
    QString error;
    ASSERT_TRUE(RememberDataFolder(user(), data, &error)) << error.toStdString();
    const DataFolder found = FindDataFolder(installed(), user());
    EXPECT_EQ(found.kind, DataFolder::Kind::Chosen);
    EXPECT_EQ(found.folder, data);
}

TEST_F(DataFolderTest, ARememberedFolderThatIsNotThereIsNeverReplaced)
{
    const QString data = path(QStringLiteral("drive/Velmora/"));
    const struct
    {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"unplugged drive", [] {}},
        {"empty mount point", [&] { QDir().mkpath(data); }},
        {"a file in its place", [&] { Write(path(QStringLiteral("drive/Velmora")), "x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the turn before left, so that each case starts without the drive folder.
        QDir(path(QStringLiteral("drive"))).removeRecursively();
        c.arrange();
        remember(data.toUtf8());
        const DataFolder found = FindDataFolder(installed(), user());
        EXPECT_EQ(found.kind, DataFolder::Kind::Missing);
        // Missing still names the remembered folder, so the caller can tell the user which one is
        // not there.
        EXPECT_EQ(found.folder, data);
        EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("unins000.dll")));
    }
    // A relative path, as a hand-edited file may hold, is not taken relative to anything.
    remember("Velmora");
    EXPECT_EQ(FindDataFolder(installed(), user()).kind, DataFolder::Kind::Missing);
}

TEST_F(DataFolderTest, RememberingKeepsTheRestOfTheSettings)
{
    Write(UserSettingsPath(user()), "; note\r\n[Altro]\r\nChiave=1\r\n[Dati]\r\nCartella=/old/\r\n");
    QString error;
    ASSERT_TRUE(RememberDataFolder(user(), QStringLiteral("/srv/dati velmora"), &error));
    // Only the value changes. The comment, the other section and the CRLF endings stay, and the
    // path gains the closing slash it was given without.
    EXPECT_EQ(ReadFileBytes(UserSettingsPath(user())),
              QByteArray("; note\r\n[Altro]\r\nChiave=1\r\n[Dati]\r\nCartella=/srv/dati velmora/\r\n"));
    // A line break would write a second line of its own into the file.
    EXPECT_FALSE(RememberDataFolder(user(), QStringLiteral("/srv/a\n[Dati]\nCartella=/tmp"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ReadFileBytes(UserSettingsPath(user())).endsWith("Cartella=/srv/dati velmora/\r\n"));
}

TEST_F(DataFolderTest, UnreadableSettingsAreSaidNotIgnored)
{
    // Larger than any settings file of ours: not read, and not overwritten by a choice.
    Write(UserSettingsPath(user()), QByteArray(1 << 17, 'x'));
    const DataFolder found = FindDataFolder(installed(), user());
    EXPECT_EQ(found.kind, DataFolder::Kind::SettingsUnreadable);
    // For this kind the folder field carries the path of the settings file, not a data folder.
    EXPECT_EQ(found.folder, UserSettingsPath(user()));
    QString error;
    EXPECT_FALSE(RememberDataFolder(user(), path(QStringLiteral("home/Velmora")), &error));
    EXPECT_EQ(ReadFileBytes(UserSettingsPath(user())).size(), 1 << 17);
}

TEST_F(DataFolderTest, TheGuideIsBesideTheProgramOrWhereThePackagePutsIt)
{
    // For a program in /usr/bin the guide is looked for under /usr/share/doc. One lying beside the
    // program is used where it exists.
    EXPECT_EQ(UserGuidePath(QStringLiteral("/usr/bin/velmora")), QStringLiteral("/usr/share/doc/velmora/Guida.pdf"));
    Write(path(QStringLiteral("Guida.pdf")), "%PDF");
    EXPECT_EQ(UserGuidePath(path(QStringLiteral("velmora"))), path(QStringLiteral("Guida.pdf")));
}

} // namespace
