/*
 * Pins down how a pair of offsets is parsed, printed, saved to a settings file and read back.
 * Parsing and printing are tested on plain strings; the file tests each work in their own
 * temporary folder, which Qt deletes when the object goes out of scope. Reading has no error
 * channel: whatever can't be used comes back as zero. Saving does report failure, through its
 * return value and an error text, and must then leave the existing file alone.
 */
#include "labels/calibrazione.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The slash matters because callers append names directly, as in the "manca/" case below.
QString Folder(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

// A failed ASSERT returns from this helper only, so the calling test still runs on.
void Write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(WriteFileBytes(path, bytes));
}

TEST(Calibrazione, OffsetsAreCommaNumbersWithinTenMillimetres)
{
    // Both limits are included: 10,0 and -10 pass while 10,1 and -11 give no value. At most one
    // decimal is taken, so 1,55 is refused, not rounded.
    const struct
    {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0", 0.0},   {"1,5", 1.5}, {" -2,3 ", -2.3}, {"+10,0", 10.0}, {"-10", -10.0},
        {"10,1", {}}, {"-11", {}},  {"1.5", {}},      {"1,55", {}},    {"", {}},
        {"abc", {}},  {"1e1", {}},  {"nan", {}},      {"1,", {}},      {",5", {}},
    };
    for (const auto& c : cases) {
        const std::optional<double> read = LeggiScostamento(QString::fromLatin1(c.text));
        // Has to be an ASSERT: going on after a mismatch would dereference an empty expected value
        // below.
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.text;
        if (read) {
            EXPECT_DOUBLE_EQ(*read, *c.value) << c.text;
        }
    }
    EXPECT_EQ(TestoScostamento(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(TestoScostamento(-10), QStringLiteral("-10,0"));
    // Rounds to zero at one decimal, and the minus sign must go with it: "0,0", not "-0,0".
    EXPECT_EQ(TestoScostamento(-0.04), QStringLiteral("0,0"));
}

TEST(Calibrazione, SavedValuesComeBackAndOtherSettingsStay)
{
    QTemporaryDir dir;
    const QString path = PercorsoImpostazioni(Folder(dir));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Velmora.ini")));
    Write(path, "; impostazioni\r\n[Altro]\r\nChiave=valore\r\n");
    QString error;
    ASSERT_TRUE(ScriviCalibrazione(Folder(dir), {1.5, -0.7}, &error)) << error.toStdString();
    EXPECT_EQ(LeggiCalibrazione(Folder(dir)), (Calibrazione{1.5, -0.7}));
    const QByteArray bytes = ReadFileBytes(path);
    // The comment, the foreign section and the CRLF line ends must survive byte for byte, with the
    // new section placed after them.
    EXPECT_TRUE(bytes.startsWith("; impostazioni\r\n[Altro]\r\nChiave=valore\r\n"));
    EXPECT_TRUE(bytes.contains("ScostamentoX=1,5\r\n"));
    EXPECT_TRUE(bytes.contains("ScostamentoY=-0,7"));
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Velmora.ini")});
}

TEST(Calibrazione, MissingOrDamagedSettingsReadAsNoShift)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        Calibrazione expected;
    } cases[] = {
        {"no file", {}, {}},
        {"empty", QByteArray(""), {}},
        {"binary", QByteArray("\x00\xff[\x01=\n\x7f", 7), {}},
        {"out of range", QByteArray("[Calibrazione stampante]\nScostamentoX=55\nScostamentoY=2,5\n"), {0, 2.5}},
        {"full stop", QByteArray("[Calibrazione stampante]\nScostamentoX=1.5\n"), {}},
        {"no section", QByteArray("ScostamentoX=3\n"), {}},
        {"cut short", QByteArray("[Calibrazione stampante]\nScostamentoX=-3,"), {}},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // A null array means no file is created, whereas QByteArray("") is empty but not null and
        // so writes a file of zero bytes.
        if (!c.bytes.isNull())
            Write(PercorsoImpostazioni(Folder(dir)), c.bytes);
        // Each offset is judged alone: in "out of range" 55 falls back to 0 while 2,5 is kept.
        EXPECT_EQ(LeggiCalibrazione(Folder(dir)), c.expected) << c.what;
    }
}

TEST(Calibrazione, FailedSaveSaysWhyAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = PercorsoImpostazioni(Folder(dir));
    Write(path, "[Calibrazione stampante]\nScostamentoX=2,0\n");
    // A folder that does not exist stands for a folder that cannot be written.
    QString error;
    EXPECT_FALSE(ScriviCalibrazione(Folder(dir) + QStringLiteral("manca/"), {1, 1}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Velmora.ini"))) << error.toStdString();
    // ScostamentoY is absent from the file written above, hence the 0.
    EXPECT_EQ(LeggiCalibrazione(Folder(dir)), (Calibrazione{2, 0}));
}

TEST(Calibrazione, AFileThatCannotBeReadIsNeverOverwritten)
{
    QTemporaryDir dir;
    const QString path = PercorsoImpostazioni(Folder(dir));
    // Larger than any settings file of ours: not read, and not replaced by a save.
    Write(path, QByteArray(2 << 20, 'x'));
    EXPECT_EQ(LeggiCalibrazione(Folder(dir)), Calibrazione{});
    QString error;
    EXPECT_FALSE(ScriviCalibrazione(Folder(dir), {1, 1}, &error));
    EXPECT_FALSE(error.isEmpty());
    // 2 << 20 is 2097152 bytes; an unchanged size shows that the save did not replace the file.
    EXPECT_EQ(QFileInfo(path).size(), 2 << 20);
}

} // namespace
