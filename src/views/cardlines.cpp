#include "views/cardlines.h"
#include "ledger/committedarchive.h"
#include "ledger/datastore.h"
#include "views/cardline.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace {

bool isPrintableAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// The collator's order of lines made only of printable ASCII characters, without building a
// collation key per line. Each of these characters carries one primary weight, shared only by
// the two cases of a letter, so the collator orders such texts by the sequence of those weights
// first and then by the case of the first letter that differs, lower case first. The weights
// are read from the collator itself, once.
class AsciiCollation
{
public:
    explicit AsciiCollation(const QCollator& collator)
    {
        std::vector<char16_t> chars;
        for (char16_t c = 0x20; c <= 0x7E; ++c) {
            if (!(c >= u'A' && c <= u'Z'))
                chars.push_back(c);
        }
        std::sort(chars.begin(), chars.end(),
                  [&](char16_t a, char16_t b) { return collator.compare(QString(QChar(a)), QString(QChar(b))) < 0; });
        for (std::size_t i = 0; i < chars.size(); ++i)
            m_rank[chars[i]] = static_cast<unsigned char>(i + 1);
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            m_rank[c] = m_rank[c + (u'a' - u'A')];
    }

    // The weights of the first nine characters packed in one number, shorter texts padded with
    // the lowest: numbers in order agree with the collator's order of the texts, equal numbers
    // leave it to compare().
    std::uint64_t prefixKey(const QString& text) const
    {
        std::uint64_t key = 0;
        for (qsizetype i = 0; i < 9; ++i)
            key = (key << 7) | (i < text.size() ? m_rank[text.at(i).unicode()] : 0u);
        return key;
    }

    int compare(const QString& a, const QString& b) const
    {
        const qsizetype n = std::min(a.size(), b.size());
        const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
        const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
        int caseOrder = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (pa[i] == pb[i])
                continue;
            const int ra = m_rank[pa[i]];
            const int rb = m_rank[pb[i]];
            if (ra != rb)
                return ra < rb ? -1 : 1;
            if (caseOrder == 0)
                caseOrder = pa[i] > pb[i] ? -1 : 1; // 'a' (0x61) above 'A' (0x41) comes first
        }
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        return caseOrder;
    }

private:
    std::array<unsigned char, 0x7F> m_rank{};
};

bool lessByTextThenPosition(const CardLine& a, const CardLine& b)
{
    if (const int c = a.text.compare(b.text); c != 0)
        return c < 0;
    return a.position < b.position;
}

} // namespace

void SortCardLines(CardLines& lines, const QLocale& locale)
{
    if (lines.size() < 2)
        return;
    QCollator collator(locale);

    if (std::all_of(lines.begin(), lines.end(), [](const CardLine& l) { return isPrintableAscii(l.text); })) {
        const AsciiCollation ascii(collator);
        // Sorting small records keeps the comparisons in the cache; the texts are read only
        // when the first nine characters do not decide.
        struct Entry
        {
            std::uint64_t key;
            std::uint32_t index;
        };
        std::vector<Entry> entries;
        entries.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            entries.push_back({ascii.prefixKey(lines[i].text), static_cast<std::uint32_t>(i)});
        std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
            if (a.key != b.key)
                return a.key < b.key;
            const CardLine& la = lines[a.index];
            const CardLine& lb = lines[b.index];
            if (const int c = ascii.compare(la.text, lb.text); c != 0)
                return c < 0;
            return lessByTextThenPosition(la, lb);
        });
        CardLines sorted;
        sorted.reserve(lines.size());
        for (const Entry& e : entries)
            sorted.push_back(std::move(lines[e.index]));
        lines = std::move(sorted);
        return;
    }

    // One collation key per line: comparing keys is far cheaper than collating on every
    // comparison of the sort.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(lines.size());
    for (const CardLine& line : lines)
        keys.push_back(collator.sortKey(line.text));

    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const int c = keys[a].compare(keys[b]); c != 0)
            return c < 0;
        return lessByTextThenPosition(lines[a], lines[b]);
    });
    keys.clear();
    keys.shrink_to_fit();

    CardLines sorted;
    sorted.reserve(lines.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(lines[i]));
    lines = std::move(sorted);
}

namespace {

// Appends the line of each accepted card that visit's reading hands over.
void collect(const std::function<void(const std::function<bool(int, const TSchedaArticolo&)>&)>& read, CardLines& out,
             const std::function<bool(const TSchedaArticolo&)>& accept)
{
    read([&](int position, const TSchedaArticolo& card) {
        if (accept(card))
            out.push_back({FormatCardLine(card), position});
        return true;
    });
}

} // namespace

void CollectCardLines(const QString& programFolder, CardLines& out,
                      const std::function<bool(const TSchedaArticolo&)>& accept)
{
    collect([&](const auto& visit) { ReadCommittedCards(programFolder, visit); }, out, accept);
}

void CollectCardLines(DataStore& store, CardLines& out, const std::function<bool(const TSchedaArticolo&)>& accept)
{
    collect([&](const auto& visit) { store.readCards(1, visit); }, out, accept);
}

void ReadSortedCardLines(const QString& programFolder, CardLines& out,
                         const std::function<bool(const TSchedaArticolo&)>& accept)
{
    CollectCardLines(programFolder, out, accept);
    SortCardLines(out);
}

void ReadSortedCardLines(DataStore& store, CardLines& out, const std::function<bool(const TSchedaArticolo&)>& accept)
{
    CollectCardLines(store, out, accept);
    SortCardLines(out);
}

CardLines CardLinesAt(const QString& programFolder, const std::vector<int>& positions)
{
    CardLines lines;
    lines.reserve(positions.size());
    CommittedArchive archive(programFolder);
    for (int position : positions)
        lines.push_back({FormatCardLine(archive.read(position)), position});
    SortCardLines(lines);
    return lines;
}
