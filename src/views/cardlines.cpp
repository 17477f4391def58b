#include "views/cardlines.h"
#include "views/cardline.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>

void SortCardLines(CardLines& lines, const QLocale& locale)
{
    if (lines.size() < 2)
        return;
    // One collation key per line: comparing keys is far cheaper than collating on every
    // comparison of the sort.
    QCollator collator(locale);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(lines.size());
    for (const CardLine& line : lines)
        keys.push_back(collator.sortKey(line.text));

    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const int c = keys[a].compare(keys[b]); c != 0)
            return c < 0;
        if (const int c = lines[a].text.compare(lines[b].text); c != 0)
            return c < 0;
        return lines[a].position < lines[b].position;
    });
    keys.clear();
    keys.shrink_to_fit();

    CardLines sorted;
    sorted.reserve(lines.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(lines[i]));
    lines = std::move(sorted);
}

void CollectCardLines(Archivio& archivio, CardLines& out,
                      const std::function<bool(const TSchedaArticolo&)>& accept)
{
    LeggiTutteLeSchede(archivio, [&](int position, const TSchedaArticolo& card) {
        if (accept(card))
            out.push_back({FormatCardLine(card), position});
        return true;
    });
}

bool ReadSortedCardLines(const QString& programFolder, CardLines& out,
                         const std::function<bool(const TSchedaArticolo&)>& accept)
{
    bool complete = true;
    try {
        Archivio archivio = ApriArchivio(programFolder);
        CollectCardLines(archivio, out, accept);
        ChiudiArchivio(archivio);
    } catch (const ArchivioError&) {
        complete = false;
    }
    SortCardLines(out);
    return complete;
}
