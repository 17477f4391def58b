#include "archive/archivio.h"
#include "platform/systemerror.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString folderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

qint64 sizeOf(const QString& folder)
{
    return QFileInfo(PercorsoArchivio(folder)).size();
}

TEST(TSchedaArticolo, FieldLayout)
{
    struct Row
    {
        Campo field;
        int capacity;
        int offset;
        const char* box;
    };
    const Row rows[] = {
        {Campo::Codice, 30, 0, "txtCodice"},
        {Campo::Tipologia, 50, 31, "txtTipologia"},
        {Campo::Marca, 50, 82, "txtMarca"},
        {Campo::Collocazione, 250, 133, "txtCollocazione"},
        {Campo::Fornitore, 120, 384, "txtFornitore"},
        {Campo::CodFisc, 16, 505, "txtCodFisc"},
        {Campo::Iva, 11, 522, "txtIva"},
        {Campo::Tel, 20, 534, "txtTel"},
        {Campo::Cel, 20, 555, "txtCel"},
        {Campo::Email, 50, 576, "txtEmail"},
        {Campo::Pec, 50, 627, "txtPec"},
        {Campo::Giacenza, 10, 678, "txtGiacenza"},
        {Campo::Avviso, 10, 689, "txtAvviso"},
        {Campo::UM, 50, 700, "txtUM"},
        {Campo::Costo, 15, 751, "txtCosto"},
        {Campo::Valore, 15, 767, "txtValore"},
        {Campo::Descrizione, 250, 783, "txtDescrizione"},
        {Campo::Rigo01, 50, 1034, "txtRigo01"},
        {Campo::Rigo02, 50, 1085, "txtRigo02"},
        {Campo::Rigo03, 50, 1136, "txtRigo03"},
        {Campo::Rigo04, 50, 1187, "txtRigo04"},
        {Campo::Rigo05, 50, 1238, "txtRigo05"},
        {Campo::Rigo06, 50, 1289, "txtRigo06"},
        {Campo::Note, 250, 1340, "txtNote"},
    };
    ASSERT_EQ(std::size(rows), CampiScheda().size());
    for (const Row& r : rows) {
        const CampoInfo& info = InfoCampo(r.field);
        EXPECT_EQ(info.capacita, r.capacity) << info.nome;
        EXPECT_EQ(info.offset, r.offset) << info.nome;
        EXPECT_STREQ(info.box, r.box);

        // The text really lands one byte after its length byte, and nowhere else.
        TSchedaArticolo card;
        const QString text(r.capacity, QLatin1Char('x'));
        card.setText(r.field, text);
        const auto& bytes = card.data();
        EXPECT_EQ(bytes[r.offset], r.capacity);
        EXPECT_EQ(bytes[r.offset + 1], 'x');
        EXPECT_EQ(bytes[r.offset + r.capacity], 'x');
        if (r.offset + r.capacity + 1 < TSchedaArticolo::Size) {
            EXPECT_EQ(bytes[r.offset + r.capacity + 1], 0);
        }
    }
    EXPECT_EQ(sizeof(TSchedaArticolo), 1591u);
}

TEST(TSchedaArticolo, TextsAreCutAtWholeCharacters)
{
    struct Case
    {
        Campo field;
        QString text;
        std::string stored;
    };
    const Case cases[] = {
        {Campo::Codice, QString(30, u'A'), std::string(30, 'A')},
        {Campo::Codice, QString(31, u'A'), std::string(30, 'A')},
        // 15 accented letters are 30 bytes: stored whole
        {Campo::Codice, QString(15, u'è'), QString(15, u'è').toUtf8().toStdString()},
        // 16 accented letters are 32 bytes: cut after the 15th, never inside the 16th
        {Campo::Codice, QString(16, u'è'), QString(15, u'è').toUtf8().toStdString()},
        // one ASCII letter then accented letters: the cut falls inside a character -> 29 bytes
        {Campo::Codice, QStringLiteral("a") + QString(15, u'è'),
         (QStringLiteral("a") + QString(14, u'è')).toUtf8().toStdString()},
        // a 3-byte euro sign straddling the end of the Iva field (11 bytes)
        {Campo::Iva, QStringLiteral("123456789€"), "123456789"},
        {Campo::Note, QString(), ""},
    };
    for (const Case& c : cases) {
        TSchedaArticolo card;
        card.setText(c.field, c.text);
        EXPECT_EQ(std::string(card.bytes(c.field)), c.stored) << c.text.toStdString();
        EXPECT_FALSE(card.text(c.field).contains(QChar::ReplacementCharacter));
    }
}

TEST(TSchedaArticolo, DamagedLengthByteReadsTheWholeFieldOnly)
{
    TSchedaArticolo card;
    card.setText(Campo::Tipologia, QStringLiteral("next field"));
    auto& bytes = card.data();
    bytes[0] = 255; // Codice has capacity 30
    for (int i = 1; i <= 30; ++i)
        bytes[i] = 0xFF; // not UTF-8 at all
    EXPECT_EQ(card.bytes(Campo::Codice).size(), 30u);
    EXPECT_EQ(card.text(Campo::Codice).size(), 30);
    EXPECT_EQ(card.text(Campo::Tipologia), QStringLiteral("next field"));
    bytes[1340] = 251; // Note has capacity 250: must not read past the record's end
    EXPECT_EQ(card.bytes(Campo::Note).size(), 250u);
}

class ArchivioTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString folder = folderOf(dir);
};

TEST_F(ArchivioTest, MissingFileIsCreatedEmpty)
{
    ASSERT_FALSE(QFile::exists(PercorsoArchivio(folder)));
    Archivio a = ApriArchivio(folder);
    EXPECT_EQ(NumeroSchede(a), 0);
    EXPECT_EQ(a.posizione(), 0);
    ChiudiArchivio(a);
    EXPECT_TRUE(QFile::exists(PercorsoArchivio(folder)));
    EXPECT_EQ(sizeOf(folder), 0);
    EXPECT_EQ(PercorsoArchivio(folder), folder + QStringLiteral("Schedario_Articoli.edb"));
}

TEST_F(ArchivioTest, AppendReadOverwrite)
{
    Archivio a = ApriArchivio(folder);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(AccodaScheda(a, ArchiveBuilder::sampleCard(i)), i);
    EXPECT_EQ(NumeroSchede(a), 3);
    EXPECT_EQ(LeggiScheda(a, 2).text(Campo::Codice), QStringLiteral("ART-00002"));
    EXPECT_EQ(a.posizione(), 2);
    // reading on without a new position gives the next card
    EXPECT_EQ(LeggiSchedaSeguente(a).text(Campo::Codice), QStringLiteral("ART-00003"));

    ScriviScheda(a, 2, ArchiveBuilder::card({{Campo::Codice, QStringLiteral("NUOVO")}}));
    EXPECT_EQ(NumeroSchede(a), 3);
    EXPECT_EQ(LeggiScheda(a, 2).text(Campo::Codice), QStringLiteral("NUOVO"));
    EXPECT_EQ(LeggiScheda(a, 1).text(Campo::Codice), QStringLiteral("ART-00001"));
    ChiudiArchivio(a);
    EXPECT_EQ(sizeOf(folder), 3 * 1591);
}

TEST_F(ArchivioTest, PositionsOutsideTheArchiveFail)
{
    ArchiveBuilder().addSamples(2).write(folder);
    Archivio a = ApriArchivio(folder);
    for (int p : {0, -1, 3, 100}) {
        EXPECT_THROW(LeggiScheda(a, p), ArchivioError) << p;
        EXPECT_THROW(ScriviScheda(a, p, TSchedaArticolo()), ArchivioError) << p;
    }
    EXPECT_EQ(NumeroSchede(a), 2);
}

TEST_F(ArchivioTest, PartialTailIsNeitherCountedNorReadAndIsOverwritten)
{
    ArchiveBuilder().addSamples(2).tail(QByteArray(700, 'Z')).write(folder);
    Archivio a = ApriArchivio(folder);
    EXPECT_EQ(NumeroSchede(a), 2);
    EXPECT_THROW(LeggiScheda(a, 3), ArchivioError);
    int seen = 0;
    ReadCards(a, [&](int, const TSchedaArticolo&) {
        ++seen;
        return true;
    });
    EXPECT_EQ(seen, 2);

    EXPECT_EQ(AccodaScheda(a, ArchiveBuilder::sampleCard(3)), 3);
    ChiudiArchivio(a);
    EXPECT_EQ(sizeOf(folder), 3 * 1591);
    Archivio b = ApriArchivio(folder);
    EXPECT_EQ(LeggiScheda(b, 3).text(Campo::Codice), QStringLiteral("ART-00003"));
}

TEST_F(ArchivioTest, SequentialReadingGivesEveryCardWithItsPosition)
{
    ArchiveBuilder().addSamples(1300).write(folder); // more than one read buffer
    Archivio a = ApriArchivio(folder);
    int expected = 0;
    ReadCards(a, [&](int position, const TSchedaArticolo& card) {
        ++expected;
        EXPECT_EQ(position, expected);
        EXPECT_EQ(card.text(Campo::Codice), QStringLiteral("ART-%1").arg(expected, 5, 10, QLatin1Char('0')));
        return true;
    });
    EXPECT_EQ(expected, 1300);
    EXPECT_EQ(a.posizione(), 1300);

    // stopping early leaves the position on the last card read
    Archivio b = ApriArchivio(folder);
    ReadCards(b, [&](int position, const TSchedaArticolo&) { return position < 10; });
    EXPECT_EQ(b.posizione(), 10);
}

TEST_F(ArchivioTest, UnopenableArchiveFails)
{
    // A folder in place of the file cannot be opened for writing, even by an administrator.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Schedario_Articoli.edb")));
    EXPECT_THROW(ApriArchivio(folder), ArchivioError);
    // Nor can a file be created in a folder that does not exist.
    EXPECT_THROW(ApriArchivio(folder + QStringLiteral("missing/")), ArchivioError);
}

// Each way the archive fails has its own message, never an error number.
TEST_F(ArchivioTest, AFailureSaysItsCause)
{
    ArchiveBuilder().addSamples(1).write(folder);
    const ChildOutcome full = RunWithFileSizeLimit(sizeOf(folder), [&](QString* message) {
        try {
            Archivio a = ApriArchivio(folder);
            AccodaScheda(a, ArchiveBuilder::sampleCard(2));
        } catch (const ArchivioError& error) {
            *message = ArchiveErrorMessage(error);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(full.ran);
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.message.toStdString(), "Attenzione: spazio insufficiente sul disco della cartella del programma: "
                                          "l'archivio non può essere aggiornato.\n\nLiberare spazio sul disco e "
                                          "riprovare.");

    // A pipe under the archive's name is refused at once, never waited on.
    QFile::remove(PercorsoArchivio(folder));
    ASSERT_EQ(mkfifo(QFile::encodeName(PercorsoArchivio(folder)).constData(), 0600), 0);
    try {
        ApriArchivio(folder);
        ADD_FAILURE() << "a pipe was opened as the archive";
    } catch (const ArchivioError& error) {
        EXPECT_TRUE(std::string(error.what()).ends_with("non riuscita: non è un file regolare")) << error.what();
        EXPECT_EQ(ArchiveErrorMessage(error), ArchiveUnreachableText());
    }

    // An error the program has no words for goes to the log with its number, not to the user.
    EXPECT_FALSE(SystemErrorText(EHOSTDOWN).contains(QString::number(EHOSTDOWN)));
    EXPECT_EQ(SystemErrorText(ESPIPE), QStringLiteral("non è un file regolare"));
}

TEST_F(ArchivioTest, ReadOnlyArchiveCannotBeBrowsed)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "an administrator may write any file";
    ArchiveBuilder().addSamples(1).write(folder);
    QFile::setPermissions(PercorsoArchivio(folder), QFileDevice::ReadOwner);
    EXPECT_THROW(ApriArchivio(folder), ArchivioError);
}

TEST_F(ArchivioTest, TwoProcessesAppendingAtOnceLoseNoCard)
{
    constexpr int kPerProcess = 500;
    const auto appender = [&](int who) {
        return [&, who] {
            for (int i = 0; i < kPerProcess; ++i) {
                Archivio a = ApriArchivio(folder);
                const auto card = ArchiveBuilder::card({
                    {Campo::Codice, QStringLiteral("P%1-%2").arg(who).arg(i)},
                    {Campo::Note, QString(250, QLatin1Char(static_cast<char>('a' + who)))},
                });
                AccodaScheda(a, card);
                ChiudiArchivio(a);
            }
            return 0;
        };
    };
    FaultChild children[] = {FaultChild(appender(0)), FaultChild(appender(1))};
    for (FaultChild& child : children)
        ASSERT_TRUE(child.wait().exitedWith(0));

    EXPECT_EQ(sizeOf(folder), 2 * kPerProcess * 1591);
    Archivio a = ApriArchivio(folder);
    std::set<QString> codes;
    ReadCards(a, [&](int, const TSchedaArticolo& card) {
        const QString code = card.text(Campo::Codice);
        codes.insert(code);
        // each card is whole: its notes belong to the same process as its code
        const QChar mark = code.startsWith(QStringLiteral("P0")) ? u'a' : u'b';
        EXPECT_EQ(card.text(Campo::Note), QString(250, mark)) << code.toStdString();
        return true;
    });
    EXPECT_EQ(codes.size(), 2u * kPerProcess);
}

// Reading through the archive a batch writes must not change or drop the batch's write lock.
TEST_F(ArchivioTest, ReadingThroughABatchKeepsItsWriteLock)
{
    ArchiveBuilder().addSamples(3).write(folder);
    Archivio a = ApriArchivio(folder);
    ArchiveBatch batch(a);
    EXPECT_EQ(LeggiScheda(a, 2).text(Campo::Codice), QStringLiteral("ART-00002"));
    int seen = 0;
    ReadCards(a, [&](int, const TSchedaArticolo&) { return ++seen > 0; });
    EXPECT_EQ(seen, 1); // from the current position, card 2, on

    // Another open file asking to read anywhere is told of a write lock.
    const int other = ::open(QFile::encodeName(PercorsoArchivio(folder)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    struct flock probe
    {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(other, F_OFD_GETLK, &probe), 0);
    EXPECT_EQ(probe.l_type, F_WRLCK);
    batch.commit();
    ::close(other);
}

// A reader must see every card whole while another process rewrites it, however often the two
// meet; 64 cards rewritten alternately with two versions whose every byte differs.
TEST(ArchivioConcurrency, ReaderNeverSeesACardMadeOfTwoWrites)
{
    // On a memory file system writes reach the file at once, so reader and writer meet often.
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir dir((QFileInfo(memory).isWritable() ? memory : QDir::tempPath()) + QStringLiteral("/velmora-XXXXXX"));
    const QString folder = folderOf(dir);
    constexpr int kCards = 64;
    constexpr int kWrites = 100000;
    {
        ArchiveBuilder builder;
        for (int serial = 1; serial <= kCards; ++serial)
            builder.add(ArchiveBuilder::stampedCard(serial, 0));
        builder.write(folder);
    }

    FaultChild writer([&] {
        Archivio a = ApriArchivio(folder);
        for (int i = 0; i < kWrites; ++i)
            ScriviScheda(a, i % kCards + 1, ArchiveBuilder::stampedCard(i % kCards + 1, (i / kCards + 1) % 2));
        return 0;
    });

    long long reads = 0;
    int torn = 0;
    Archivio a = ApriArchivio(folder);
    std::mt19937 random(7);
    auto check = [&](const TSchedaArticolo& card) {
        ++reads;
        if (!ArchiveBuilder::stampOf(card))
            ++torn;
    };
    while (writer.running()) {
        for (int i = 0; i < 200; ++i)
            check(LeggiScheda(a, std::uniform_int_distribution<int>(1, kCards)(random)));
        Archivio sequential = ApriArchivio(folder);
        ReadCards(sequential, [&](int, const TSchedaArticolo& card) {
            check(card);
            return true;
        });
    }
    ASSERT_TRUE(writer.wait().exitedWith(0));
    EXPECT_EQ(torn, 0) << "in " << reads << " reads";
    RecordProperty("reads", static_cast<int>(reads));
    RecordProperty("torn", torn);
    std::printf("torn reads: %d in %lld reads during %d writes\n", torn, reads, kWrites);
}

} // namespace
