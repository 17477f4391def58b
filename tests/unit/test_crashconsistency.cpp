// A writer killed (SIGKILL) at random moments must leave only whole cards and whole files.
#include "archive/archivio.h"
#include "platform/atomicfile.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <unistd.h>

namespace {

// Runs a writer in a child process, kills it after a random delay, then checks from the parent
// what is left on disk. Victim carries the child's acknowledgements back as pairs of ints, so each
// test can compare what was reported as finished with what is stored. The first test alternates
// appending and rewriting stamped cards in one archive, the second replaces one file over and
// over. Folder and counters last across the rounds of a test, so each writer starts from what the
// killed one left.
constexpr int kKillsPerMode = 30;

// A child process that writes until it is killed and reports every finished write to the test.
class Victim
{
public:
    // work(report) loops forever; report(a, b) acknowledges one finished write.
    explicit Victim(const std::function<void(const std::function<void(int, int)>&)>& work)
        : m_child([&](ChildReport& report) {
              work([&](int a, int b) {
                  const int pair[2] = {a, b};
                  report.write(pair, sizeof pair);
              });
              // Reached only if work returns; the tests then fail, because they require the child
              // to die by the kill.
              return 0;
          })
    {}

    // Kills the child after a random time and returns what it acknowledged before dying.
    std::vector<std::pair<int, int>> killAfter(std::chrono::microseconds delay, bool* killed)
    {
        *killed = m_child.killAfter(delay).killed();
        std::vector<std::pair<int, int>> acks;
        const QByteArray& reported = m_child.reported();
        int pair[2];
        // The kill can cut the last report short, so only whole pairs are read. With 4-byte ints a
        // pair takes 8 bytes: 20 reported bytes give two acknowledgements and the last 4 are
        // dropped.
        for (qsizetype at = 0; at + qsizetype(sizeof pair) <= reported.size(); at += sizeof pair) {
            std::memcpy(pair, reported.constData() + at, sizeof pair);
            acks.emplace_back(pair[0], pair[1]);
        }
        return acks;
    }

private:
    FaultChild m_child;
};

std::chrono::microseconds RandomMoment(std::mt19937& random)
{
    // Both ends are included, so the delay runs from 0 to 20 ms and a child may die before it
    // finishes any write.
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random));
}

QStringList Leftovers(const QString& folder, const QString& keep)
{
    // Without QDir::Hidden a temporary file whose name starts with a dot would go unnoticed.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(keep);
    return names;
}

TEST(CrashConsistency, KilledWritersLeaveOnlyWholeCardsAndLoseNoAcknowledgedOne)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The fixed seed repeats the same delays on every run; where in a write the kill lands still
    // depends on scheduling.
    std::mt19937 random(20261215);
    std::map<int, int> acknowledged; // serial -> last acknowledged version
    int nextSerial = 1;
    int kills = 0;

    for (int round = 0; round < 2 * kKillsPerMode; ++round) {
        // Odd rounds rewrite stored cards, which needs at least one: with an empty archive the
        // range 1..NumeroSchede below would be invalid. Until a write is acknowledged, odd rounds
        // append too.
        const bool appending = round % 2 == 0 || acknowledged.empty();
        const int firstSerial = nextSerial;
        Victim victim([&](const std::function<void(int, int)>& report) {
            std::mt19937 pick(static_cast<unsigned>(round));
            for (int serial = firstSerial;; ++serial) {
                // Opening and closing around each write lets kills fall in those steps as well.
                Archivio a = ApriArchivio(folder);
                if (appending) {
                    AccodaScheda(a, ArchiveBuilder::stampedCard(serial, 0));
                    // Sent once the append has returned but before the archive is closed, so an
                    // acknowledged card must survive a kill that comes before ChiudiArchivio.
                    report(serial, 0);
                } else {
                    const int p = std::uniform_int_distribution<int>(1, NumeroSchede(a))(pick);
                    const auto stamp = ArchiveBuilder::stampOf(LeggiScheda(a, p));
                    if (!stamp)
                        _exit(4);
                    // The serial stays and the version grows by one: a card stamped (7, 2) becomes
                    // (7, 3), so an older version found later shows a lost write.
                    ScriviScheda(a, p, ArchiveBuilder::stampedCard(stamp->first, stamp->second + 1));
                    report(stamp->first, stamp->second + 1);
                }
                ChiudiArchivio(a);
            }
        });
        bool killed = false;
        for (const auto& [serial, version] : victim.killAfter(RandomMoment(random), &killed)) {
            // A serial seen for the first time starts at 0, the version of an appended card.
            acknowledged[serial] = std::max(acknowledged[serial], version);
            nextSerial = std::max(nextSerial, serial + 1);
        }
        ASSERT_TRUE(killed) << "the writer stopped on its own in round " << round;
        ++kills;

        Archivio a = ApriArchivio(folder);
        std::map<int, int> stored;
        ReadCards(a, [&](int position, const TSchedaArticolo& card) {
            const auto stamp = ArchiveBuilder::stampOf(card);
            EXPECT_TRUE(stamp) << "card " << position << " is not whole after round " << round;
            if (stamp) {
                EXPECT_TRUE(stored.emplace(stamp->first, stamp->second).second) << "card " << stamp->first << " twice";
            }
            return true;
        });
        for (const auto& [serial, version] : acknowledged) {
            // This must stop the test before stored[serial] is read, since operator[] would insert
            // a missing serial with version 0.
            ASSERT_TRUE(stored.count(serial)) << "acknowledged card " << serial << " is missing";
            // The write in progress when the child died may have landed without its acknowledgement.
            EXPECT_GE(stored[serial], version) << "card " << serial << " lost an acknowledged write";
        }
        // The next writer must not reuse a serial that reached the disk unacknowledged.
        for (const auto& entry : stored)
            nextSerial = std::max(nextSerial, entry.first + 1);
    }
    EXPECT_GE(kills, 50);
    RecordProperty("kills", kills);
    RecordProperty("cards", static_cast<int>(acknowledged.size()));
}

TEST(CrashConsistency, KilledReplaceLeavesTheOldOrTheNewFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("Magazzino_Articoli.xls");
    const QString path = dir.filePath(name);
    // Different lengths and letters make a truncated or mixed file unequal to both versions.
    const QByteArray versions[2] = {QByteArray(3000, 'A'), QByteArray(70000, 'B')};
    std::mt19937 random(1215);
    int leftoversAfterKill = 0;
    bool written = false;

    for (int round = 0; round < 2 * kKillsPerMode; ++round) {
        Victim victim([&](const std::function<void(int, int)>& report) {
            // Starting at the round number alternates which version each child writes first.
            for (int i = round;; ++i) {
                QString error;
                if (!WriteFileAtomically(path, versions[i % 2], &error))
                    _exit(5);
                report(i % 2, 0);
            }
        });
        bool killed = false;
        const auto acks = victim.killAfter(RandomMoment(random), &killed);
        ASSERT_TRUE(killed) << "the writer stopped on its own in round " << round;

        // Stays true once set: before the first acknowledgement the file may not exist yet,
        // afterwards it must be there in every round.
        written = written || !acks.empty();
        QFile file(path);
        if (written) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the file vanished in round " << round;
            const QByteArray content = file.readAll();
            EXPECT_TRUE(content == versions[0] || content == versions[1])
                << "round " << round << ": " << content.size() << " bytes, neither the old nor the new file";
        }
        // Counted rather than failed, because a kill before the rename may leave a temporary file.
        if (!Leftovers(dir.path(), name).isEmpty())
            ++leftoversAfterKill;
    }
    // A writer killed between naming its new file and the rename leaves it; the next write removes it.
    QString error;
    ASSERT_TRUE(WriteFileAtomically(path, versions[0], &error)) << error.toStdString();
    EXPECT_EQ(Leftovers(dir.path(), name), QStringList());
    RecordProperty("kills", 2 * kKillsPerMode);
    RecordProperty("leftovers_after_kill", leftoversAfterKill);
}

} // namespace
