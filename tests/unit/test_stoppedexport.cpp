// Long work the user may stop from its progress window: stopped, it writes nothing and says so.
#include "support/archivebuilder.h"
#include "transfer/articletable.h"
#include "transfer/csvexport.h"
#include "transfer/spreadsheetexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// More than one step of progress for each writer: past a MiB of spreadsheet, past a thousand
// cards read.
constexpr int kCards = 2500;

// Both tests below run once for each row of this type. `write` returns false when it was stopped,
// and `path` must name the file that `write` produces for the same folder, because the fixture
// plants and reads back the earlier export there.
struct ExportCase
{
    const char* name;
    std::function<bool(const QString& folder, const WorkProgress& progress)> write;
    std::function<QString(const QString& folder)> path;
};

const ExportCase kExports[] = {
    {"spreadsheet",
     [](const QString& folder, const WorkProgress& progress) {
         // The table is loaded before the writer gets the callback, so only the writing reports
         // progress and can be stopped here; the CSV writer takes the folder itself.
         ArticleTable table;
         table.load(folder);
         return WriteSpreadsheet(SpreadsheetPath(folder), table, nullptr, progress);
     },
     SpreadsheetPath},
    {"csv",
     [](const QString& folder, const WorkProgress& progress) {
         return WriteCsvExport(CsvExportPath(folder), folder, nullptr, nullptr, nullptr, progress);
     },
     CsvExportPath},
};

class StoppedExport : public testing::TestWithParam<ExportCase>
{
protected:
    // An earlier export is planted so that a stopped run has something to lose. `earlier` closes
    // on leaving this method, which puts its bytes on disk before a test starts a writer.
    void SetUp() override
    {
        folder = dir.path() + QLatin1Char('/');
        ArchiveBuilder().addSamples(kCards).write(folder);
        QFile earlier(GetParam().path(folder));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
    }

    QByteArray exported() const
    {
        QFile file(GetParam().path(folder));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir dir;
    QString folder;
};

TEST_P(StoppedExport, StoppingKeepsTheEarlierFile)
{
    int steps = 0;
    // The first report is answered with true and the second with false. A final count of 2
    // therefore shows that the writer got as far as a second step and asked no more after the
    // refusal.
    EXPECT_FALSE(GetParam().write(folder, [&](qint64, qint64) { return ++steps < 2; }));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(exported(), QByteArray("earlier export"));
    // A partial or temporary file left behind by the stopped writer would make this 3.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "the archive and the earlier export only";
}

TEST_P(StoppedExport, ProgressRunsUpToTheTotalWhenNotStopped)
{
    // Starting at -1 lets a first report of 0 pass the strict `done > last`, while a repeated or
    // falling figure fails. `total` starts at 0, so a writer that never reports fails the
    // comparison with `kCards`.
    qint64 last = -1;
    qint64 total = 0;
    bool forward = true;
    ASSERT_TRUE(GetParam().write(folder, [&](qint64 done, qint64 all) {
        forward = forward && done > last && done <= all;
        last = done;
        total = all;
        return true;
    }));
    EXPECT_TRUE(forward);
    EXPECT_EQ(total, kCards);
    EXPECT_NE(exported(), QByteArray("earlier export"));
}

// The row's name becomes the end of the test's name, as in StoppingKeepsTheEarlierFile/csv, so it
// may hold only characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Exports, StoppedExport, testing::ValuesIn(kExports),
                         [](const testing::TestParamInfo<ExportCase>& param) { return std::string(param.param.name); });

} // namespace
