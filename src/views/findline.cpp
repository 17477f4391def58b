#include "views/findline.h"

#include <algorithm>
#include <array>

namespace {

char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

QString asciiLower(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = QChar(asciiLower(c.unicode()));
    return result;
}

// Finds key (already folded) in lines with ASCII letters folded: Horspool's method with a
// shift table indexed by the low byte of the character, conservative for characters that share
// it, so one pass over each line suffices.
class FoldedSearcher
{
public:
    explicit FoldedSearcher(const QString& key)
        : m_key(reinterpret_cast<const char16_t*>(key.constData())), m_length(key.size())
    {
        m_shift.fill(m_length);
        for (qsizetype i = 0; i + 1 < m_length; ++i)
            m_shift[m_key[i] & 0xFF] = std::min(m_shift[m_key[i] & 0xFF], m_length - 1 - i);
    }

    bool foundIn(const QString& line) const
    {
        const auto* text = reinterpret_cast<const char16_t*>(line.constData());
        const qsizetype n = line.size();
        const qsizetype last = m_length - 1;
        qsizetype at = 0;
        while (at + m_length <= n) {
            const char16_t end = asciiLower(text[at + last]);
            if (end == m_key[last]) {
                qsizetype i = last;
                while (i > 0 && asciiLower(text[at + i - 1]) == m_key[i - 1])
                    --i;
                if (i == 0)
                    return true;
            }
            at += m_shift[end & 0xFF];
        }
        return false;
    }

private:
    const char16_t* m_key;
    qsizetype m_length;
    std::array<qsizetype, 256> m_shift{};
};

// The search over any list of lines, given their number and a way to read each; key folded.
template <class LineAt>
int findNextRow(int count, LineAt lineAt, int selected, const QString& key, bool repeated)
{
    if (count == 0 || key.isEmpty())
        return -1; // an empty text is never found
    const FoldedSearcher searcher(key);
    const int first = repeated ? selected + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int row = (first + step) % count;
        if (searcher.foundIn(lineAt(row)))
            return row;
    }
    return -1;
}

} // namespace

QString FoldFindKey(const QString& typed)
{
    return asciiLower(typed);
}

int FindNextLine(const QStringList& lines, int selected, const QString& key, bool repeated)
{
    return findNextRow(
        static_cast<int>(lines.size()), [&](int row) -> const QString& { return lines.at(row); }, selected,
        FoldFindKey(key), repeated);
}

int FindNextLine(const CardLines& lines, int selected, const QString& key, bool repeated)
{
    return findNextRow(
        static_cast<int>(lines.size()),
        [&](int row) -> const QString& { return lines[static_cast<std::size_t>(row)].text; }, selected,
        FoldFindKey(key), repeated);
}
