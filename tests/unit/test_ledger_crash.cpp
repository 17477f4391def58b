// Real faults for the ledger: copies of the program killed at random moments while saving, and
// two copies saving into one folder at once.
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "support/archivebuilder.h"
#include "support/sqlitetext.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class LedgerFaults : public ::testing::Test
{
protected:
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }

    // Cards 1..count with stock 10 * position, saved before the ledger existed.
    void writeCards(int count)
    {
        ArchiveBuilder builder;
        for (int p = 1; p <= count; ++p) {
            TSchedaArticolo card = ArchiveBuilder::sampleCard(p);
            card.impostaTesto(Campo::Giacenza, QString::number(10 * p));
            builder.add(card);
            m_startStock.push_back(10 * p);
        }
        builder.write(folder());
    }

    // Runs body in a child process; returns its pid. The child exits 0 when body returns.
    template <typename Body>
    pid_t child(Body body)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            try {
                body();
                _exit(0);
            } catch (...) {
                _exit(3);
            }
        }
        return pid;
    }

    // Every card's stock is its stock before the ledger plus its movements, each movement
    // starts where the one before ended, and the database is sound.
    void expectCardsAndLedgerAgree()
    {
        Ledger ledger = Ledger::openForWriting(folder());
        EXPECT_EQ(SqliteText(Ledger::path(folder()), "PRAGMA integrity_check"), QStringLiteral("ok"));
        EXPECT_EQ(SqliteText(Ledger::path(folder()), "SELECT count(*) FROM movimenti WHERE in_sospeso = 1"),
                  QStringLiteral("0"));
        Archivio archive = ApriArchivio(folder());
        LeggiTutteLeSchede(archive, [&](int position, const TSchedaArticolo& card) {
            const std::int64_t start =
                position <= static_cast<int>(m_startStock.size()) ? m_startStock[std::size_t(position) - 1] : 0;
            std::int64_t stock = start;
            const auto history = ledger.history(position);
            for (auto m = history.rbegin(); m != history.rend(); ++m) {
                EXPECT_EQ(m->stockBefore, stock) << "card " << position << ", movement " << m->id;
                stock += m->quantity;
                EXPECT_EQ(m->stockAfter, stock);
            }
            EXPECT_EQ(WholeStock(card.testo(Campo::Giacenza)), stock) << "card " << position;
            return true;
        });
    }

    QTemporaryDir m_dir;
    std::vector<std::int64_t> m_startStock;
};

// A copy that saves without pause: stock movements, typed stocks and new cards, at random.
void saveForever(const QString& folder, unsigned seed)
{
    std::mt19937 random(seed);
    Ledger ledger = Ledger::openForWriting(folder);
    for (;;) {
        Archivio archive = ApriArchivio(folder);
        const int count = NumeroSchede(archive);
        const int position = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
        TSchedaArticolo card = LeggiScheda(archive, position);
        ChiudiArchivio(archive);
        const std::int64_t quantity = static_cast<std::int64_t>(random() % 11) - 5;
        switch (random() % 4) {
        case 0:
        case 1:
            ledger.moveStock(position, quantity, StockReasons()[random() % 6], QStringLiteral("mossa"));
            break;
        case 2:
            card.impostaTesto(Campo::Giacenza, QString::number(random() % 50));
            ledger.saveCard({card, position, {}});
            break;
        default:
            card.impostaTesto(Campo::Giacenza, QString::number(random() % 3));
            ledger.saveCard({card, 0, {}});
            break;
        }
    }
}

TEST_F(LedgerFaults, KilledWhileSavingCardAndLedgerAgreeAgain)
{
    writeCards(6);
    std::mt19937 random(20261215);
    constexpr int kKills = 40;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        const pid_t pid = child([&] { saveForever(folder(), static_cast<unsigned>(round)); });
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 60000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving copy stopped by itself: " << status;
        expectCardsAndLedgerAgree();
        if (HasFailure())
            return;
    }
}

TEST_F(LedgerFaults, TwoCopiesSavingAtOnceLoseNoMovement)
{
    writeCards(4);
    constexpr int kEach = 500;
    auto copy = [this](int sign) {
        Ledger ledger = Ledger::openForWriting(folder());
        for (int i = 0; i < kEach; ++i)
            ledger.moveStock(1 + i % 4, sign * (1 + i % 7), sign > 0 ? ReasonSupplierLoad : ReasonSale, {});
    };
    const pid_t first = child([&] { copy(1); });
    const pid_t second = child([&] { copy(-1); });
    for (const pid_t pid : {first, second}) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Ledger ledger = Ledger::openForReading(folder());
    EXPECT_EQ(ledger.movements({}).size(), 2u * kEach);
    expectCardsAndLedgerAgree();
}

} // namespace
