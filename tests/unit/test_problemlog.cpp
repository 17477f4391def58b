#include "platform/problemlog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProblemLogTest : public ::testing::Test
{
protected:
    void SetUp() override { ProblemLog::SetFolder(folder()); }
    void TearDown() override { ProblemLog::SetFolder({}); }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString log() const { return ProblemLog::Path(folder()); }

    QTemporaryDir m_dir;
};

TEST_F(ProblemLogTest, AppendsOneLineEachAndStaysBounded)
{
    ProblemLog::Write(QStringLiteral("prima\nriga"));
    ProblemLog::Write(QStringLiteral("seconda"));
    const QList<QByteArray> lines = Bytes(log()).split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty text after the last line break
    EXPECT_TRUE(lines[0].endsWith("] prima riga")) << lines[0].constData();
    EXPECT_TRUE(lines[1].endsWith("] seconda"));

    // Past the limit the log starts again and keeps the older lines in one file beside it.
    const QString block(qsizetype{100} * 1024, u'x');
    for (int i = 0; i < 25; ++i)
        ProblemLog::Write(block);
    EXPECT_TRUE(QFileInfo::exists(log() + QStringLiteral(".1")));
    EXPECT_LE(QFileInfo(log()).size(), ProblemLog::kLimit + block.size() + 100);
    EXPECT_LE(QFileInfo(log() + QStringLiteral(".1")).size(), ProblemLog::kLimit + block.size() + 100);
    EXPECT_FALSE(QFileInfo::exists(log() + QStringLiteral(".2")));
}

// A pipe under the log's name would hold the program at its first problem: it is left alone.
TEST_F(ProblemLogTest, APipeUnderItsNameIsLeftAlone)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(log()).constData(), 0600), 0);
    ProblemLog::Write(QStringLiteral("niente"));
    EXPECT_FALSE(QFileInfo(log()).isFile());
}

} // namespace
