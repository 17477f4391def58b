// The stocktake: counts kept in the ledger's database, their differences at the count's moment,
// and the closing that adjusts every card in one batch of the ledger; with real faults (copies
// killed while closing, two copies entering figures at once).
#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "ledger/ledgerschema.h"
#include "ledger/stocktake.h"
#include "support/archivebuilder.h"
#include "support/faultchild.h"
#include "support/ledgeragreement.h"
#include "support/sqlitetext.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

const QDateTime kMoment(QDate(2026, 12, 31), QTime(18, 0));

class StocktakeTest : public ::testing::Test
{
protected:
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }

    static TSchedaArticolo card(const QString& code, const QString& location, const QString& brand, int stock,
                                const QString& cost)
    {
        return ArchiveBuilder::card({{Campo::Codice, code},
                                     {Campo::Descrizione, QStringLiteral("Articolo ") + code},
                                     {Campo::Collocazione, location},
                                     {Campo::Marca, brand},
                                     {Campo::Tipologia, QStringLiteral("Minuteria")},
                                     {Campo::Fornitore, QStringLiteral("Rossi Srl")},
                                     {Campo::UM, QStringLiteral("pz")},
                                     {Campo::Giacenza, QString::number(stock)},
                                     {Campo::Costo, cost}});
    }

    // Four cards on two shelves: stock 10, 20, 30, 40.
    void writeShelves()
    {
        ArchiveBuilder()
            .add(card(QStringLiteral("V-10"), QStringLiteral("Scaffale A1"), QStringLiteral("Inox"), 10,
                      QStringLiteral("2,00")))
            .add(card(QStringLiteral("V-20"), QStringLiteral("Scaffale A2"), QStringLiteral("Fer"), 20,
                      QStringLiteral("1,50")))
            .add(card(QStringLiteral("B-30"), QStringLiteral("Scaffale B1"), QStringLiteral("Inox"), 30,
                      QStringLiteral("0,10")))
            .add(card(QStringLiteral("B-40"), QStringLiteral("Scaffale B2"), QStringLiteral("Zinc"), 40,
                      QStringLiteral("3,00")))
            .write(folder());
        m_startStock = {10, 20, 30, 40};
    }

    Ledger open(const QDateTime& when = kMoment)
    {
        Ledger ledger = Ledger::openForWriting(folder());
        ledger.setAuthor(QStringLiteral("mario"), QStringLiteral("MAGAZZINO-1"));
        ledger.setClock([when] { return when; });
        return ledger;
    }

    TSchedaArticolo stored(int position)
    {
        Archivio archive = ApriArchivio(folder());
        return LeggiScheda(archive, position);
    }

    QString sql(const char* query) const { return SqliteText(Ledger::path(folder()), query); }

    QTemporaryDir m_dir;
    std::vector<std::int64_t> m_startStock;
};

const StocktakeLine& lineOf(const StocktakeReview& review, int position)
{
    for (const StocktakeLine& line : review.lines) {
        if (line.position == position)
            return line;
    }
    throw std::out_of_range("no line for the position");
}

// A ledger of the layout before counts is brought up to date with its movements kept; a reader
// of the old layout finds no count and says so for a number asked for.
TEST_F(StocktakeTest, AnOlderLedgerGetsCountsAndKeepsItsMovements)
{
    writeShelves();
    {
        auto db = SqliteDb::open(Ledger::path(folder()), SqliteDb::Mode::Create);
        CreateLedgerVersion(*db, 4);
        SqliteStatement insert(*db, "INSERT INTO movimenti (data, utente, computer, posizione, codice, descrizione, "
                                    "quantita, giacenza_prima, giacenza_dopo, costo_unitario, causale, nota) "
                                    "VALUES (1767225600, 'anna', 'PC', 1, 'V-10', 'vite', 10, 0, 10, 2.0, "
                                    "'Giacenza iniziale', '')");
        insert.run();
    }
    {
        Ledger reader = Ledger::openForReading(folder());
        EXPECT_TRUE(Stocktakes(reader).list().empty());
        try {
            Stocktakes(reader).header(1);
            ADD_FAILURE() << "a count in a ledger without counts";
        } catch (const StocktakeError& e) {
            EXPECT_EQ(e.kind(), StocktakeError::Kind::Missing);
            EXPECT_EQ(e.message(), QStringLiteral("il conteggio 1 non esiste"));
        }
    }
    Ledger ledger = open();
    EXPECT_EQ(sql("PRAGMA user_version"), QString::number(LedgerSchemaVersion));
    ASSERT_EQ(ledger.history(1).size(), 1u);
    EXPECT_EQ(ledger.history(1)[0].user, QStringLiteral("anna"));
    Stocktakes counts(ledger);
    EXPECT_EQ(counts.create(kMoment, QStringLiteral("Fine anno"), {}).number, 1);
    EXPECT_EQ(sql("PRAGMA integrity_check"), QStringLiteral("ok"));
}

// The filter picks cards by what their fields contain (ASCII letters without case), the texts
// given all together; a card stays in the one open count that has it.
TEST_F(StocktakeTest, AFilterPicksTheCardsAndACardIsInOneOpenCount)
{
    writeShelves();
    Ledger ledger = open();
    Stocktakes counts(ledger);
    const struct
    {
        StocktakeFilter filter;
        std::vector<int> positions;
    } cases[] = {
        {{QStringLiteral("scaffale a"), {}, {}, {}}, {1, 2}},
        {{{}, {}, QStringLiteral("INOX"), {}}, {3}}, // card 1 is in the first count already
        {{QStringLiteral("B"), QStringLiteral("minuteria"), QStringLiteral("zinc"), QStringLiteral("rossi")}, {4}},
    };
    int elsewhere[] = {0, 1, 0};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].filter.text().toStdString());
        const Stocktakes::Created created = counts.create(kMoment, QStringLiteral("Zona"), cases[i].filter);
        EXPECT_EQ(counts.positions(created.number), cases[i].positions);
        EXPECT_EQ(created.elsewhere, elsewhere[i]);
    }
    // Nothing left to count: refused, and no count made.
    for (const StocktakeFilter& none : {StocktakeFilter{}, StocktakeFilter{QStringLiteral("Scaffale Z"), {}, {}, {}}}) {
        try {
            counts.create(kMoment, {}, none);
            ADD_FAILURE() << "a count of no card";
        } catch (const StocktakeError& e) {
            EXPECT_EQ(e.kind(), StocktakeError::Kind::NoCards);
        }
    }
    EXPECT_EQ(counts.list().size(), 3u);
    EXPECT_EQ(counts.list().front().filter.text(),
              QStringLiteral("Collocazione contiene \"B\", Tipologia contiene \"minuteria\", Marca contiene \"zinc\", "
                             "Fornitore contiene \"rossi\""));
    // Once the first count is closed its cards can be counted again.
    counts.close(1, false);
    EXPECT_EQ(counts.create(kMoment, {}, {QStringLiteral("A1"), {}, {}, {}}).cards, 1);
}

// Figures are added or put in place; every wrong entry is refused with its reason and leaves
// the figures and the count's revision as they were.
TEST_F(StocktakeTest, EntriesAddOrReplaceAndWrongOnesWriteNothing)
{
    writeShelves();
    Ledger ledger = open();
    Stocktakes counts(ledger);
    const int number = counts.create(kMoment, {}, {QStringLiteral("Scaffale A"), {}, {}, {}}).number; // cards 1, 2
    EXPECT_EQ(counts.record(number, 1, 7, false), 7);
    EXPECT_EQ(counts.record(number, 1, 5, true), 12);
    EXPECT_EQ(counts.record(number, 1, 9, false), 9);
    EXPECT_EQ(counts.record(number, 1, -2, true), 7); // a correction of the last entry
    counts.setRepeated(number, RepeatedCount::Add);
    EXPECT_EQ(counts.header(number).repeated, RepeatedCount::Add);
    const int closed = counts.create(kMoment, {}, {QStringLiteral("B1"), {}, {}, {}}).number;
    counts.close(closed, false);

    const std::int64_t revision = counts.header(number).revision;
    const struct
    {
        int number;
        int position;
        std::int64_t quantity;
        bool add;
        StocktakeError::Kind kind;
    } wrong[] = {
        {99, 1, 1, false, StocktakeError::Kind::Missing},
        {closed, 3, 1, false, StocktakeError::Kind::Closed},
        {number, 3, 1, false, StocktakeError::Kind::NotInCount},
        {number, 1, -1, false, StocktakeError::Kind::BadQuantity},
        {number, 1, -8, true, StocktakeError::Kind::BadQuantity},
        {number, 1, kMaxCountedQuantity + 1, false, StocktakeError::Kind::BadQuantity},
        {number, 1, kMaxCountedQuantity, true, StocktakeError::Kind::BadQuantity},
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(testing::Message() << w.number << "/" << w.position << ": " << w.quantity);
        try {
            counts.record(w.number, w.position, w.quantity, w.add);
            ADD_FAILURE() << "entered";
        } catch (const StocktakeError& e) {
            EXPECT_EQ(e.kind(), w.kind) << e.message().toStdString();
        }
    }
    // A file of figures with one wrong entry writes none of them.
    EXPECT_THROW(counts.recordAll(number, {{2, 4}, {3, 1}}, false), StocktakeError);
    EXPECT_EQ(counts.header(number).revision, revision);
    EXPECT_EQ(counts.header(number).counted, 1);
    EXPECT_FALSE(lineOf(counts.review(number, false), 2).counted);
    EXPECT_EQ(lineOf(counts.review(number, false), 1).counted, 7);
}

// The expected stock is the stock at the count's moment: what moved after it (recorded while
// counting) is no difference. Values at the weighted average cost of the loads up to the moment;
// uncounted cards are left as they are or set to zero, as chosen.
TEST_F(StocktakeTest, DifferencesAreTakenAtTheCountsMoment)
{
    writeShelves();
    open(kMoment.addSecs(-3600)).moveStock(1, 10, ReasonSupplierLoad, {}); // loaded at 2,00
    {
        // Card 1's cost changes, then 10 more are loaded at 5,00 before the moment.
        Ledger ledger = open(kMoment.addSecs(-1800));
        TSchedaArticolo dearer = stored(1);
        dearer.setText(Campo::Costo, QStringLiteral("5,00"));
        ledger.saveCard({dearer, 1, {}});
        ledger.moveStock(1, 10, ReasonSupplierLoad, {});
    }
    open(kMoment.addSecs(600)).moveStock(1, -4, ReasonSale, {}); // while counting
    open(kMoment.addSecs(600)).moveStock(2, 6, ReasonSupplierLoad, {});

    Ledger ledger = open(kMoment.addSecs(900));
    Stocktakes counts(ledger);
    const int number = counts.create(kMoment, QStringLiteral("Fine anno"), {}).number;
    counts.record(number, 1, 27, false); // 30 expected
    counts.record(number, 2, 20, false); // as expected, though 26 are there now
    counts.record(number, 3, 35, false); // 30 expected
    for (const bool zero : {false, true}) {
        SCOPED_TRACE(zero ? "uncounted set to zero" : "uncounted left as they are");
        const StocktakeReview review = counts.review(number, zero);
        const StocktakeLine& first = lineOf(review, 1);
        EXPECT_EQ(first.expected, 30);
        EXPECT_EQ(first.difference, -3);
        EXPECT_TRUE(first.averaged);
        EXPECT_DOUBLE_EQ(first.unitCost, 3.5); // the loads: 10 at 2,00 and 10 at 5,00
        EXPECT_DOUBLE_EQ(first.differenceValue, -10.5);
        EXPECT_EQ(lineOf(review, 2).expected, 20);
        EXPECT_EQ(lineOf(review, 2).difference, 0);
        EXPECT_DOUBLE_EQ(lineOf(review, 3).differenceValue, 0.5);
        const StocktakeLine& uncounted = lineOf(review, 4);
        EXPECT_FALSE(uncounted.counted);
        EXPECT_EQ(uncounted.difference, zero ? -40 : 0);
        EXPECT_EQ(review.uncounted, 1);
        EXPECT_EQ(review.differing, zero ? 3 : 2);
        EXPECT_DOUBLE_EQ(review.positiveValue, 0.5);
        EXPECT_DOUBLE_EQ(review.negativeValue, zero ? -130.5 : -10.5);
        EXPECT_DOUBLE_EQ(review.stockValue, 94.5 + 30.0 + 3.5 + (zero ? 0 : 120.0));
        // By location, then code.
        EXPECT_EQ(review.lines.front().code, QStringLiteral("V-10"));
        EXPECT_EQ(review.lines.back().code, QStringLiteral("B-40"));
    }
}

// The lines come shelf by shelf as a warehouse numbers them: "Scaffale 2" before "Scaffale 10",
// letters without case, then by code.
TEST_F(StocktakeTest, LinesComeInTheOrderOfTheShelves)
{
    ArchiveBuilder()
        .add(card(QStringLiteral("C-1"), QStringLiteral("Scaffale 10"), {}, 1, QStringLiteral("1,00")))
        .add(card(QStringLiteral("b-2"), QStringLiteral("scaffale 2"), {}, 1, QStringLiteral("1,00")))
        .add(card(QStringLiteral("A-9"), QStringLiteral("Scaffale 2"), {}, 1, QStringLiteral("1,00")))
        .add(card(QStringLiteral("A-10"), QStringLiteral("Scaffale 2"), {}, 1, QStringLiteral("1,00")))
        .add(card(QStringLiteral("Z-1"), QStringLiteral("Scaffale"), {}, 1, QStringLiteral("1,00")))
        .write(folder());
    Ledger ledger = open();
    Stocktakes counts(ledger);
    const int number = counts.create(kMoment, {}, {}).number;
    QStringList codes;
    for (const StocktakeLine& line : counts.review(number, false).lines)
        codes << line.code;
    EXPECT_EQ(codes.join(u' '), QStringLiteral("Z-1 A-9 A-10 b-2 C-1"));
}

// Confirming records one adjustment per differing card, dated at the count's moment with the
// count's note, changes each card's stock and value by the difference (movements after the
// moment kept), and closes the count: read-only, its record stored with it.
TEST_F(StocktakeTest, ConfirmingAdjustsEveryDifferingCardAndClosesTheCount)
{
    writeShelves();
    open(kMoment.addSecs(600)).moveStock(1, -4, ReasonSale, {}); // while counting: 6 left
    Ledger ledger = open(kMoment.addSecs(3600));
    Stocktakes counts(ledger);
    const int number = counts.create(kMoment, QStringLiteral("Magazzino centrale"), {}).number;
    counts.record(number, 1, 8, false);  // 10 expected at the moment
    counts.record(number, 2, 20, false); // as expected
    counts.record(number, 3, 31, false);
    const StocktakeReview before = counts.review(number, true);

    const StocktakeReview closed = counts.close(number, true);
    EXPECT_TRUE(closed.header.closed);
    EXPECT_EQ(closed.header.closedAt, kMoment.addSecs(3600));
    EXPECT_EQ(closed.header.closedBy, QStringLiteral("mario (MAGAZZINO-1)"));

    const struct
    {
        int position;
        std::int64_t quantity; // 0: no movement
        std::int64_t stock;
        QString value;
    } expected[] = {
        {1, -2, 4, QStringLiteral("8,00")},
        {2, 0, 20, QString()}, // not written
        {3, 1, 31, QStringLiteral("3,10")},
        {4, -40, 0, QStringLiteral("0,00")},
    };
    const QString note = QStringLiteral("Inventario fisico del 31/12/2026: Magazzino centrale");
    for (const auto& e : expected) {
        SCOPED_TRACE(e.position);
        const TSchedaArticolo card = stored(e.position);
        EXPECT_EQ(card.text(Campo::Giacenza), QString::number(e.stock));
        EXPECT_EQ(card.text(Campo::Valore), e.value);
        std::vector<Movement> adjustments;
        for (const Movement& m : ledger.history(e.position)) {
            if (m.reason == ReasonInventoryAdjustment)
                adjustments.push_back(m);
        }
        ASSERT_EQ(adjustments.size(), e.quantity == 0 ? 0u : 1u);
        if (e.quantity != 0) {
            EXPECT_EQ(adjustments[0].quantity, e.quantity);
            EXPECT_EQ(adjustments[0].when, kMoment);
            EXPECT_EQ(adjustments[0].note, note);
        }
    }
    // The stock at the moment is now the counted one.
    EXPECT_EQ(ledger.movementsAt(kMoment, 4).of(1, stored(1)).stock, 8);
    EXPECT_TRUE(LedgerDisagreements(folder(), m_startStock).isEmpty());

    // The record reads the same as the differences did, whatever the cards do afterwards.
    ledger.moveStock(3, 100, ReasonSupplierLoad, {});
    const StocktakeReview record = counts.review(number, false);
    ASSERT_EQ(record.lines.size(), before.lines.size());
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
        EXPECT_EQ(record.lines[i].position, before.lines[i].position);
        EXPECT_EQ(record.lines[i].difference, before.lines[i].difference);
        EXPECT_EQ(record.lines[i].stock, before.lines[i].stock);
    }
    EXPECT_TRUE(record.uncountedToZero);
    EXPECT_DOUBLE_EQ(record.stockValue, before.stockValue);
    EXPECT_THROW(counts.record(number, 1, 1, false), StocktakeError);
    EXPECT_THROW(counts.close(number, false), StocktakeError);
    EXPECT_EQ(sql("SELECT count(*) FROM conteggio_schede WHERE aperto = 1"), QStringLiteral("0"));
}

// A count whose figures all match the stock closes without a movement.
TEST_F(StocktakeTest, ACountWithoutDifferencesClosesWithoutMovements)
{
    writeShelves();
    Ledger ledger = open();
    Stocktakes counts(ledger);
    const int number = counts.create(kMoment, {}, {QStringLiteral("A1"), {}, {}, {}}).number;
    counts.record(number, 1, 10, false);
    EXPECT_EQ(counts.close(number, false).differing, 0);
    EXPECT_TRUE(counts.header(number).closed);
    EXPECT_TRUE(ledger.movements({}).empty());
}

class StocktakeFaults : public StocktakeTest
{
protected:
    // Cards 1..count with stock 10 * position and a count of them all, every card counted one
    // more than it holds; returns the count's number.
    int countEveryCard(int count)
    {
        ArchiveBuilder builder;
        m_startStock.clear();
        for (int p = 1; p <= count; ++p) {
            TSchedaArticolo c = ArchiveBuilder::sampleCard(p);
            c.setText(Campo::Giacenza, QString::number(10 * p));
            builder.add(c);
            m_startStock.push_back(std::int64_t{10} * p);
        }
        builder.write(folder());
        Ledger ledger = open();
        Stocktakes counts(ledger);
        const int number = counts.create(kMoment, QStringLiteral("Tutto"), {}).number;
        std::vector<StocktakeEntry> entries;
        for (int p = 1; p <= count; ++p)
            entries.push_back({p, 10 * p + 1});
        counts.recordAll(number, entries, false);
        return number;
    }
};

// A copy killed at any moment of the closing leaves all of it or none: every card adjusted and
// the count closed, or no card changed and the count open; each card's movements add up to its
// stock either way, and a later closing finishes the work.
TEST_F(StocktakeFaults, AClosingKilledAtAnyMomentLeavesAllOrNone)
{
    constexpr int kCards = 600;
    int closedRuns = 0;
    int openRuns = 0;
    for (const int delayMs : {0, 2, 5, 10, 20, 40, 70, 100, 150, 250, 500, 1000}) {
        SCOPED_TRACE(delayMs);
        QFile::remove(Ledger::path(folder()));
        const int number = countEveryCard(kCards);
        FaultChild closing([&] {
            Ledger ledger = open();
            Stocktakes(ledger).close(number, false);
            return 0;
        });
        closing.killAfter(std::chrono::milliseconds(delayMs));

        Ledger ledger = open(); // settles or undoes what the killed copy left
        Stocktakes counts(ledger);
        int adjusted = 0;
        for (int p = 1; p <= kCards; ++p)
            adjusted += stored(p).text(Campo::Giacenza) == QString::number(10 * p + 1) ? 1 : 0;
        if (counts.header(number).closed) {
            ++closedRuns;
            EXPECT_EQ(adjusted, kCards);
            EXPECT_EQ(ledger.movements({}).size(), std::size_t(kCards));
        } else {
            ++openRuns;
            EXPECT_EQ(adjusted, 0);
            EXPECT_TRUE(ledger.movements({}).empty());
            counts.close(number, false);
            for (int p = 1; p <= kCards; p += 97)
                EXPECT_EQ(stored(p).text(Campo::Giacenza), QString::number(10 * p + 1));
        }
        EXPECT_EQ(sql("PRAGMA integrity_check"), QStringLiteral("ok"));
        EXPECT_TRUE(LedgerDisagreements(folder(), m_startStock).isEmpty());
    }
    // Both outcomes were met, or the delays no longer reach into the closing.
    EXPECT_GT(openRuns, 0);
    EXPECT_GT(closedRuns, 0);
}

// Two copies entering figures of the same count at once, some of the same card: every entry
// counts.
TEST_F(StocktakeFaults, TwoCopiesEnteringAtOnceLoseNoFigure)
{
    writeShelves();
    const int number = [&] {
        Ledger ledger = open();
        return Stocktakes(ledger).create(kMoment, {}, {}).number;
    }();
    constexpr int kEach = 150;
    const auto copy = [&](int ownCard) {
        return [&, ownCard] {
            Ledger ledger = open();
            Stocktakes counts(ledger);
            for (int i = 0; i < kEach; ++i) {
                counts.record(number, 1, 1, true);
                counts.record(number, ownCard, 2, true);
            }
            return 0;
        };
    };
    FaultChild first(copy(2));
    FaultChild second(copy(3));
    EXPECT_TRUE(first.wait().exitedWith(0));
    EXPECT_TRUE(second.wait().exitedWith(0));
    Ledger ledger = Ledger::openForReading(folder());
    const StocktakeReview review = Stocktakes(ledger).review(number, false);
    EXPECT_EQ(lineOf(review, 1).counted, 2 * kEach);
    EXPECT_EQ(lineOf(review, 2).counted, 2 * kEach);
    EXPECT_EQ(lineOf(review, 3).counted, 2 * kEach);
    EXPECT_EQ(review.header.revision, 4 * kEach);
}

} // namespace
