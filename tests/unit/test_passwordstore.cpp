/*
 * Checks how the password is kept, from the reversible encoding up to the file on disk. The
 * encoding, the normalisation and the INI editing are tested on plain bytes first, because the
 * store builds on them: an entry is normalised and compared with what [Accesso] holds, either the
 * reversible Valore or the argon2id Impronta. A change replaces the first with the second and
 * keeps the other lines. Store tests build a new store for each call, so state passes between
 * steps through the file alone.
 */
#include "access/passwordcodec.h"
#include "access/passwordstore.h"
#include "platform/inidocument.h"
#include "support/faultchild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sodium.h>

#include <array>

namespace {

// ---------------------------------------------------------------------------
// Legacy reversible encoding

const LegacyCipherKey kKeyA{14961, 27469, 7989};

struct KnownEncoding
{
    LegacyCipherKey key;
    QByteArray password;
    QByteArray hex;
};

TEST(LegacyEncoding, MatchesFilesOfEarlierInstallations)
{
    // Values worked out independently of this code, byte by byte.
    const KnownEncoding cases[] = {
        {kKeyA, "SEGRETO1", "69B5D25509C3D600"},
        {kKeyA, "A", "7B"},
        {{0xFFFF, 0xFFFF, 0xFFFF}, "VELMORA2026", "A9BAB3B2B0ADBECDCFCDC9"}, // key arithmetic overflows
        {{1234, 5678, 9}, QByteArray("\xC3\xA0\x20\x00\xFF", 5), "C787469BAA"},
        {kKeyA, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodePassword(c.password, c.key), c.hex) << c.password.toHex().constData();
        // Comparing the returned optional with a plain QByteArray also demands that decoding
        // succeeded: empty text must give an empty password, not nullopt.
        EXPECT_EQ(DecodePassword(c.hex, c.key), c.password) << c.hex.constData();
    }
}

TEST(LegacyEncoding, DecodingToleratesCaseAndOddLengthButNotForeignCharacters)
{
    struct Case
    {
        QByteArray text;
        std::optional<QByteArray> password;
    };
    // Text is taken in pairs and a last unpaired character is dropped unread, so 7 leaves no pair
    // and gives an empty password. A bad character inside a pair voids the whole text: 69B5G2
    // gives nullopt, not the two bytes before G2. A lenient number parser would let the blank, the
    // sign and the 0x prefix through.
    const Case cases[] = {
        {"69b5d25509c3d600", QByteArray("SEGRETO1")},
        {"69b5D25509C3d600", QByteArray("SEGRETO1")},
        {"69B5D25509C3D6007", QByteArray("SEGRETO1")}, // odd last character ignored
        {"69B5D25509C3D600Z", QByteArray("SEGRETO1")}, // even when it is not a digit
        {"7", QByteArray("")},
        {"69B5G2", std::nullopt},
        {"69 5D2", std::nullopt},
        {"-1", std::nullopt},
        {"0x7B", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodePassword(c.text, kKeyA), c.password) << c.text.constData();
    }
}

TEST(LegacyEncoding, RoundTripsEveryLengthUpTo255Bytes)
{
    QByteArray password;
    for (int n = 1; n <= 255; ++n) {
        password += static_cast<char>((n * 37) & 0xFF); // every byte value shows up, NUL included
        const QByteArray hex = EncodePassword(password, kKeyA);
        ASSERT_EQ(hex.size(), 2 * n);
        for (const char c : hex)
            ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << hex.constData();
        ASSERT_EQ(DecodePassword(hex, kKeyA), password) << n;
    }
    EXPECT_EQ(DecodePassword(EncodePassword(password)), password); // with the installed constants
}

// ---------------------------------------------------------------------------
// Normalisation

TEST(NormalizePassword, TrimsBlanksAndRaisesOnlyAsciiLetters)
{
    // Trimming takes blanks, line breaks and the control character 0x01 at the ends, but leaves
    // 0x7F and the blank inside due parole. The result is UTF-8, so the bytes of è pass through
    // unchanged.
    const struct
    {
        QString typed;
        QByteArray normalized;
    } cases[] = {
        {"  segreto1 ", "SEGRETO1"},
        {"\t\r\nMiXeD\x01", "MIXED"},
        {"due parole", "DUE PAROLE"},
        {QString::fromUtf8("caffè"), QString::fromUtf8("CAFFè").toUtf8()}, // è stays small
        {QString::fromUtf8("ÀÉ"), QString::fromUtf8("ÀÉ").toUtf8()},
        {"   ", ""},
        {"a\x7F", "A\x7F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizePassword(c.typed), c.normalized) << c.typed.toStdString();
}

// ---------------------------------------------------------------------------
// INI text edited in place

TEST(IniDocument, ReadsTheFirstMatchingKeyOfTheFirstMatchingSection)
{
    const IniDocument document = IniDocument::FromBytes("; commento\r\n"
                                                        "[Altro]\r\n"
                                                        "Valore=altrove\r\n"
                                                        "[ accesso ]\r\n"
                                                        "  VALORE =  7B  \r\n"
                                                        "Valore=secondo\r\n"
                                                        "vuoto=\r\n"
                                                        "senza uguale\r\n"
                                                        "[Accesso]\r\n"
                                                        "Extra=1");
    // Names match without regard to case or to blanks around them. The earlier Valore belongs to
    // [Altro], and of the two in this section the first wins.
    EXPECT_EQ(document.Value("Accesso", "Valore"), QByteArray("7B"));
    EXPECT_EQ(document.Value("ACCESSO", "vuoto"), QByteArray(""));
    // Extra stands only under the second [Accesso], so the search goes on past the first section
    // of that name.
    EXPECT_EQ(document.Value("Accesso", "Extra"), QByteArray("1"));
    EXPECT_EQ(document.Value("Accesso", "senza uguale"), std::nullopt);
    EXPECT_EQ(document.Value("Accesso", "Impronta"), std::nullopt);
    EXPECT_EQ(document.Value("Mancante", "Valore"), std::nullopt);
    EXPECT_EQ(IniDocument().Value("Accesso", "Valore"), std::nullopt);
}

TEST(IniDocument, ChangingOneKeyKeepsEveryOtherLine)
{
    struct Case
    {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    // Added lines follow the line ending already used in the text, and an empty document gets
    // CRLF. A replaced line takes the caller's spelling, impronta=a becoming Impronta=NUOVA, while
    // the section header keeps its own. An unfinished last line is closed before a section is
    // added, or the header would join A=1.
    const Case cases[] = {
        {"replaces in place, CRLF and comments kept",
         "[Setup]\r\nLingua=IT\r\n\r\n[Accesso]\r\n; nota\r\nImpronta=vecchia\r\nAltro = x \r\n",
         "[Setup]\r\nLingua=IT\r\n\r\n[Accesso]\r\n; nota\r\nImpronta=NUOVA\r\nAltro = x \r\n"},
        {"adds after the last line of the section, before the blank lines", "[Accesso]\nValore=7B\n\n[Dopo]\nA=1\n",
         "[Accesso]\nValore=7B\nImpronta=NUOVA\n\n[Dopo]\nA=1\n"},
        {"adds the section to a file without final line ending", "[Altro]\nA=1",
         "[Altro]\nA=1\n[Accesso]\nImpronta=NUOVA\n"},
        {"empty file", "", "[Accesso]\r\nImpronta=NUOVA\r\n"},
        {"key named in another section only", "[Altro]\r\nImpronta=resta\r\n",
         "[Altro]\r\nImpronta=resta\r\n[Accesso]\r\nImpronta=NUOVA\r\n"},
        {"names compared without case", "[ACCESSO]\nimpronta=a\n", "[ACCESSO]\nImpronta=NUOVA\n"},
    };
    for (const auto& c : cases) {
        IniDocument document = IniDocument::FromBytes(c.before);
        document.SetValue("Accesso", "Impronta", "NUOVA");
        EXPECT_EQ(document.ToBytes(), c.after) << c.name;
        EXPECT_EQ(document.Value("Accesso", "Impronta"), QByteArray("NUOVA")) << c.name;
    }
}

TEST(IniDocument, RemovingAKeyTakesEveryCopyInThatSectionOnly)
{
    // The section appears twice, and a Valore left in the second one would still be found by a
    // lookup. The emptied [accesso] header stays.
    IniDocument document =
        IniDocument::FromBytes("[Accesso]\nValore=1\nResta=2\n[Altro]\nValore=3\n[accesso]\nvalore=4\n");
    document.RemoveKey("Accesso", "Valore");
    EXPECT_EQ(document.ToBytes(), "[Accesso]\nResta=2\n[Altro]\nValore=3\n[accesso]\n");
}

// ---------------------------------------------------------------------------
// The store on disk

class PasswordStoreTest : public ::testing::Test
{
protected:
    QString FilePath() const { return m_folder.filePath(PasswordStore::kFileName); }
    PasswordStore Store() const { return PasswordStore(FilePath()); }

    // WriteOnly empties an existing file first, and the QFile destructor flushes and closes before
    // a store reads the bytes. A failed assertion leaves only this helper; the test itself goes
    // on.
    void WriteFile(const QByteArray& bytes) const
    {
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadFile() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
};

TEST_F(PasswordStoreTest, LegacyFileIsAcceptedAndThenUpgradedByAChange)
{
    const QByteArray others = "; file di installazione\r\n[Setup]\r\nVersione=3\r\n\r\n";
    WriteFile(others + "[Accesso]\r\nValore=" + EncodePassword("SEGRETO1") + "\r\nTema=chiaro\r\n");

    EXPECT_EQ(Store().Check("  segreto1 "), PasswordCheck::Accepted);
    EXPECT_EQ(Store().Check("SEGRETO"), PasswordCheck::Refused);

    ASSERT_TRUE(Store().Replace("  Nuova Parola Lunga "));
    const QByteArray bytes = ReadFile();
    EXPECT_TRUE(bytes.startsWith(others)) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\r\nTema=chiaro\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("Impronta=$argon2id$")) << bytes.constData();
    // The reversible entry has to go when the hash arrives, or the old password could still be
    // decoded from the file.
    EXPECT_FALSE(bytes.contains("Valore")) << bytes.constData();
    for (const QByteArray& secret : {QByteArray("NUOVA PAROLA LUNGA"), QByteArray("Nuova Parola Lunga"),
                                     EncodePassword("NUOVA PAROLA LUNGA"), EncodePassword("SEGRETO1")}) {
        EXPECT_FALSE(bytes.contains(secret)) << secret.constData();
    }

    EXPECT_EQ(Store().Check("SEGRETO1"), PasswordCheck::Refused);
    EXPECT_EQ(Store().Check("nuova parola LUNGA"), PasswordCheck::Accepted);
    EXPECT_EQ(Store().Check("nuova parola"), PasswordCheck::Refused);
}

TEST_F(PasswordStoreTest, LettersOutsideAsciiKeepTheirCase)
{
    // Replace stores the normalised form PERCHé-Sì. The second check types É and Ì, which are
    // other characters, so it is refused.
    ASSERT_TRUE(Store().Replace(QString::fromUtf8("perché-sì")));
    EXPECT_EQ(Store().Check(QString::fromUtf8("PERCHé-Sì")), PasswordCheck::Accepted);
    EXPECT_EQ(Store().Check(QString::fromUtf8("PERCHÉ-SÌ")), PasswordCheck::Refused);
}

TEST_F(PasswordStoreTest, APasswordOfAnyLengthCanBeSet)
{
    // Five letters 300 times make 1500 characters. Refusing the entry that lacks just the last one
    // shows that nothing is cut to a fixed length before hashing.
    const QString longPassword = QString("Lunga").repeated(300);
    ASSERT_TRUE(Store().Replace(longPassword));
    EXPECT_EQ(Store().Check(longPassword.toLower()), PasswordCheck::Accepted);
    EXPECT_EQ(Store().Check(longPassword.chopped(1)), PasswordCheck::Refused);
}

TEST_F(PasswordStoreTest, MissingFileOrKeyRefusesEveryEntry)
{
    // A missing file or key counts as Refused, not as ReadFailure, and an empty entry must not
    // match the absent value.
    EXPECT_EQ(Store().Check("qualunque"), PasswordCheck::Refused);
    EXPECT_EQ(Store().Check(""), PasswordCheck::Refused);
    WriteFile("[Accesso]\r\nAltro=1\r\n");
    EXPECT_EQ(Store().Check(""), PasswordCheck::Refused);
    EXPECT_EQ(Store().Check("qualunque"), PasswordCheck::Refused);
}

TEST_F(PasswordStoreTest, DamagedStoredValueIsAReadFailure)
{
    const QByteArray hash = *Impronta("SEGRETO1");
    // Four base64 characters carry three bytes, so cutting four or adding AAAA changes the length
    // by whole bytes. In the case with both keys Valore is good, yet the broken Impronta decides:
    // there is no falling back to the legacy value.
    const QByteArray cases[] = {
        "[Accesso]\nImpronta=" + hash.chopped(1) + "\n",
        "[Accesso]\nImpronta=" + hash.chopped(4) + "\n",
        "[Accesso]\nImpronta=" + hash.chopped(5) + "\n",
        "[Accesso]\nImpronta=" + hash + "AAAA\n",
        "[Accesso]\nImpronta=$argon2id$v=19$m=65536,t=2,p=1$corrotto\n",
        "[Accesso]\nImpronta=\n",
        "[Accesso]\nImpronta=" + QByteArray(400, 'A') + "\n",
        "[Accesso]\nValore=" + EncodePassword("SEGRETO1") + "\nImpronta=non valida\n",
        "[Accesso]\nValore=69B5D2X509C3D600\n",
    };
    for (const auto& bytes : cases) {
        WriteFile(bytes);
        EXPECT_EQ(Store().Check("SEGRETO1"), PasswordCheck::ReadFailure) << bytes.constData();
    }
}

TEST_F(PasswordStoreTest, HashAskingForMoreWorkThanTheProgramWritesIsAReadFailure)
{
    // What the program writes, and a setting within the margin a later version may use.
    const QByteArray hash = *Impronta("SEGRETO1");
    ASSERT_TRUE(hash.startsWith("$argon2id$v=19$m=65536,t=2,p=1$")) << hash.constData();
    std::array<char, crypto_pwhash_STRBYTES> stronger{};
    // Three passes and twice 64 MiB, written as m=131072,t=3, cost more than the program's own
    // setting and must still be accepted.
    ASSERT_EQ(crypto_pwhash_str(stronger.data(), "SEGRETO1", 8, 3, std::size_t{2} * crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    WriteFile("[Accesso]\nImpronta=" + QByteArray(stronger.data()) + "\n");
    EXPECT_EQ(Store().Check("segreto1"), PasswordCheck::Accepted);

    // A tampered cost would hold the login for hours or take gigabytes per attempt.
    const QByteArray salted = hash.mid(hash.indexOf("$", 20));
    // The search for the $ starts at index 20, inside the parameters, and finds the one at index
    // 30 that ends them, so salted holds the salt and hash alone. The m values are in KiB: 262145
    // is one KiB above 256 MiB.
    for (const QByteArray cost : {"m=65536,t=4000000000,p=1", "m=4194304,t=2,p=1", "m=262145,t=2,p=1",
                                  "m=65536,t=9,p=1", "m=65536,t=2,p=4", "m=4294967295,t=4294967295,p=1"}) {
        WriteFile("[Accesso]\nImpronta=$argon2id$v=19$" + cost + salted + "\n");
        // Working the hash out with a changed cost would end in a mismatch and Refused.
        // ReadFailure means that the parameters themselves were turned away.
        EXPECT_EQ(Store().Check("SEGRETO1"), PasswordCheck::ReadFailure) << cost.constData();
    }
}

TEST_F(PasswordStoreTest, ChangeOnAFullDiskFailsAndKeepsTheOldFile)
{
    // Valore= and its 16 digits take 23 characters. Impronta= and the 31 characters up to the end
    // of the hash's parameters already take 40, more than the 23 + 8 that the limit leaves.
    const QByteArray old = "[Setup]\r\nVersione=3\r\n[Accesso]\r\nValore=" + EncodePassword("SEGRETO1") + "\r\n";
    WriteFile(old);
    // Room for a file of the old size, not for the new one with its longer hash.
    const ChildOutcome outcome =
        RunWithFileSizeLimit(old.size() + 8, [&](QString*) { return Store().Replace("Nuova parola lunga"); });
    // A child that did not run would also leave the old file in place and prove nothing, so this
    // is asserted apart from ok.
    ASSERT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.ok) << "the change was reported as done";
    EXPECT_EQ(ReadFile(), old);
    EXPECT_EQ(Store().Check("segreto1"), PasswordCheck::Accepted);
}

TEST_F(PasswordStoreTest, UnreadableOrUnwritableFileIsReported)
{
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(PasswordStore::kFileName)); // a folder where the file should be
    EXPECT_EQ(Store().Check("SEGRETO1"), PasswordCheck::ReadFailure);
    EXPECT_FALSE(Store().Replace("SEGRETO1"));

    // An ordinary file takes the place of the parent folder, so nothing can be created beneath it,
    // whatever rights the user running the test has.
    QFile blocker(m_folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(PasswordStore(m_folder.filePath("file/unins000.dll")).Replace("SEGRETO1"));
}

TEST_F(PasswordStoreTest, InstallationWritesTheInitialPasswordOnlyOnce)
{
    ASSERT_TRUE(Store().InstallIfMissing("Iniziale1"));
    EXPECT_EQ(Store().Check("INIZIALE1"), PasswordCheck::Accepted);
    ASSERT_TRUE(Store().Replace("Cambiata1"));
    // The file exists by now, so the call succeeds without writing. Writing again would undo the
    // password chosen since.
    ASSERT_TRUE(Store().InstallIfMissing("Iniziale1"));
    EXPECT_EQ(Store().Check("INIZIALE1"), PasswordCheck::Refused);
    EXPECT_EQ(Store().Check("cambiata1"), PasswordCheck::Accepted);
}

// The login names the initial password only while the file holds it.
TEST_F(PasswordStoreTest, InitialPasswordIsKnownUntilTheFirstChange)
{
    EXPECT_FALSE(Store().HoldsInitialPassword("Iniziale1")); // no file
    ASSERT_TRUE(Store().InstallIfMissing("Iniziale1"));
    EXPECT_TRUE(Store().HoldsInitialPassword("Iniziale1"));
    // A change, even back to the same password, removes the installation's mark.
    ASSERT_TRUE(Store().Replace("Iniziale1"));
    EXPECT_FALSE(Store().HoldsInitialPassword("Iniziale1"));
    EXPECT_EQ(Store().Check("Iniziale1"), PasswordCheck::Accepted);
}

TEST_F(PasswordStoreTest, InitialPasswordOfFilesWrittenElsewhere)
{
    const QByteArray hash = *Impronta("INIZIALE1");
    // A legacy file has no mark, so its decoded value is compared, and the blanks around INIZIALE1
    // show that it is normalised first. A hash counts only with Iniziale=1 beside it and only if
    // it is well formed.
    const struct
    {
        const char* what;
        QByteArray file;
        bool initial;
    } cases[] = {
        {"legacy file holding it", "[Accesso]\r\nValore=" + EncodePassword(" INIZIALE1 ") + "\r\n", true},
        {"legacy file holding another", "[Accesso]\r\nValore=" + EncodePassword("ALTRA123") + "\r\n", false},
        {"legacy file, damaged value", "[Accesso]\r\nValore=ZZ\r\n", false},
        {"hash without the mark", "[Accesso]\r\nImpronta=" + hash + "\r\n", false},
        {"mark with a damaged hash", "[Accesso]\r\nImpronta=$argon2id$x\r\nIniziale=1\r\n", false},
        {"mark of another value", "[Accesso]\r\nImpronta=" + hash + "\r\nIniziale=0\r\n", false},
        {"empty file", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.file);
        EXPECT_EQ(Store().HoldsInitialPassword("Iniziale1"), c.initial);
    }
}

} // namespace
