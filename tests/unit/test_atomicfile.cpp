/*
 * Checks that replacing a file is all or nothing: a success leaves just the new content in the
 * folder, a failure leaves what was there and gives a reason in Italian. The basic scenarios run
 * once for each durability setting. The full-disk scenarios make space run out part-way, under a
 * file-size limit or on a small tmpfs, and then compare both the old content and the folder
 * listing, since a leftover temporary file would not show in the content.
 */
#include "platform/atomicfile.h"
#include "support/faultchild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every name in the folder, hidden ones included: a temporary file left behind shows here.
QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
}

class AtomicFileTest : public testing::TestWithParam<Durability>
{};

TEST_P(AtomicFileTest, ReplacesWholeFileKeepsPermissionsAndLeavesNothingBeside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CodiceQR.bmp"));
    QString error;
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray(5000, 'a'), &error, GetParam()));
    // Checked first so that the missing flag at the end can only come from the permissions
    // narrowed in between.
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Five bytes over 5000: any remainder of the longer content would show in the comparison.
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray("breve"), &error, GetParam()));
    EXPECT_EQ(Contents(path), QByteArray("breve"));
    EXPECT_FALSE(QFile::permissions(path).testFlag(QFileDevice::ReadOther)); // the old file's permissions
    EXPECT_EQ(Names(dir.path()), QStringList{QStringLiteral("CodiceQR.bmp")});
}

TEST_P(AtomicFileTest, FailureNamesTheFileAndTheReasonInItalian)
{
    QTemporaryDir dir;
    // The folder "manca" is not created, and the write must fail instead of creating it.
    const QString path = dir.filePath(QStringLiteral("manca/CodiceQR.bmp"));
    QString error;
    EXPECT_FALSE(WriteFileAtomically(path, QByteArray("x"), &error, GetParam()));
    EXPECT_EQ(error, QDir::toNativeSeparators(path) + QStringLiteral(": file o cartella inesistente"));
    EXPECT_FALSE(QFile::exists(path));

    // A folder in the file's place stays; nothing is left beside it.
    const QString folderInPlace = dir.filePath(QStringLiteral("Guida.pdf"));
    ASSERT_TRUE(QDir().mkdir(folderInPlace));
    // The same error string is passed again; the exact comparison below shows that the new reason
    // replaces the earlier one and is not added to it.
    EXPECT_FALSE(WriteFileAtomically(folderInPlace, QByteArray("x"), &error, GetParam()));
    EXPECT_EQ(error, QDir::toNativeSeparators(folderInPlace) + QStringLiteral(": al posto del file c'è una cartella"));
    EXPECT_EQ(Names(dir.path()), QStringList{QStringLiteral("Guida.pdf")});
}

INSTANTIATE_TEST_SUITE_P(Durabilities, AtomicFileTest, testing::Values(Durability::Synced, Durability::CacheOnly));

// What a full disk does to the replacement of a small file: the old file must stay, whole.
struct FullDiskCase
{
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores,
    // and must differ between cases.
    const char* name;
    qsizetype newSize; // bytes of the new file
    qsizetype chunk;   // written in pieces of this size through the streaming writer (0: at once)
};

class FullDiskTest : public testing::TestWithParam<FullDiskCase>
{};

TEST_P(FullDiskTest, FileSizeLimitPartWayKeepsTheOldFileAndReportsTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unins000.dll"));
    const QByteArray old = "[Accesso]\r\nImpronta=vecchia\r\n[Altro]\r\nChiave=valore\r\n";
    // Written before the limit applies, and with no place for an error message, which the function
    // accepts.
    ASSERT_TRUE(WriteFileAtomically(path, old, nullptr));
    const FullDiskCase c = GetParam();

    // The limit is 4096 bytes, so the case of 4097 fails by a single byte. The old file is far
    // below it.
    const ChildOutcome outcome = RunWithFileSizeLimit(4096, [&](QString* message) {
        const QByteArray data(c.newSize, 'n');
        if (c.chunk == 0)
            return WriteFileAtomically(path, data, message);
        AtomicFileWriter file(path);
        bool ok = file.open();
        // Stops at the first piece that fails. With pieces of 1000 bytes the fifth one crosses the
        // limit, as 5000 is more than 4096, though buffering may delay the error.
        for (qsizetype at = 0; ok && at < data.size(); at += c.chunk)
            ok = file.write(data.mid(at, c.chunk));
        // Commit is reached only when every piece was written; otherwise a shortened file could
        // take the old one's place.
        ok = ok && file.commit();
        *message = file.errorString();
        return ok;
    });
    // Passing a file-size limit raises SIGXFSZ on POSIX systems, and its default action ends the
    // process before any error can be reported.
    ASSERT_TRUE(outcome.ran) << "the child was killed: a file-size limit must not end the program";
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, QDir::toNativeSeparators(path) + QStringLiteral(": spazio insufficiente sul disco"));
    EXPECT_EQ(Contents(path), old);
    EXPECT_EQ(Names(dir.path()), QStringList{QStringLiteral("unins000.dll")});
}

INSTANTIATE_TEST_SUITE_P(Writes, FullDiskTest,
                         testing::Values(FullDiskCase{"OneWriteJustPastTheLimit", 4097, 0},
                                         FullDiskCase{"OneLargeWrite", 1 << 20, 0},
                                         FullDiskCase{"StreamedInPieces", 100000, 1000}),
                         [](const testing::TestParamInfo<FullDiskCase>& param) { return param.param.name; });

TEST(AtomicFileOnTmpfs, RealFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    // Each file of 40 KiB fits in the 64 KiB by itself, but the two together need 80 KiB, so the
    // second write runs out of space while the old file is kept.
    const auto outcome = RunOnSmallTmpfs(dir.path(), 64LL * 1024, [&](QString* message) {
        const QString path = dir.filePath(QStringLiteral("Magazzino_Articoli.xls"));
        const QByteArray old(qsizetype{40} * 1024, 'o');
        if (!WriteFileAtomically(path, old, message))
            return false;
        // The new file does not fit beside the old one.
        if (WriteFileAtomically(path, QByteArray(qsizetype{40} * 1024, 'n'), message)) {
            *message = QStringLiteral("the write was reported as done");
            return false;
        }
        // The added text also breaks the check on the message's ending below, so the failure
        // output shows both the disk error and what went wrong afterwards.
        if (Contents(path) != old || Names(dir.path()).size() != 1)
            *message += QStringLiteral(" / the old file changed or a temporary file stayed");
        return Contents(path) == old && Names(dir.path()).size() == 1;
    });
    // An absent outcome means that the mount was not possible, which is no verdict on the writer,
    // so the test is skipped and not failed.
    if (!outcome)
        GTEST_SKIP() << "a tmpfs cannot be mounted here (needs administrator rights)";
    ASSERT_TRUE(outcome->ran);
    EXPECT_TRUE(outcome->ok) << outcome->message.toStdString();
    EXPECT_TRUE(outcome->message.endsWith(QStringLiteral(": spazio insufficiente sul disco")))
        << outcome->message.toStdString();
}

} // namespace
