#include "platform/atomicfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

using Writer = bool (*)(const QString&, const QByteArray&, QString*);

class AtomicFileTest : public testing::TestWithParam<Writer>
{};

TEST_P(AtomicFileTest, ReplacesWholeFileAndLeavesNothingBeside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CodiceQR.bmp"));
    QString error;
    ASSERT_TRUE(GetParam()(path, QByteArray(5000, 'a'), &error));
    ASSERT_TRUE(GetParam()(path, QByteArray("breve"), &error));
    EXPECT_EQ(Contents(path), QByteArray("breve"));
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFileDevice::ReadOther));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("CodiceQR.bmp")});
}

TEST_P(AtomicFileTest, FailureNamesTheFileAndTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("manca/CodiceQR.bmp"));
    QString error;
    EXPECT_FALSE(GetParam()(path, QByteArray("x"), &error));
    EXPECT_TRUE(error.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": "))) << error.toStdString();
    EXPECT_GT(error.size(), path.size() + 2);
    EXPECT_FALSE(QFile::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Writers, AtomicFileTest, testing::Values(&WriteFileAtomically, &WriteFileAtomicallyUnsynced));

} // namespace
