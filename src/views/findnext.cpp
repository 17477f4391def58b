#include "views/findnext.h"
#include "platform/messages.h"
#include "views/cardlinemodel.h"

#include <QListView>
#include <algorithm>
#include <functional>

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

struct FoldedHash {
    std::size_t operator()(char16_t c) const { return asciiLower(c); }
};
struct FoldedEqual {
    bool operator()(char16_t a, char16_t b) const { return asciiLower(a) == asciiLower(b); }
};


// The search over any list of lines, given their number and a way to read each.
template <class LineAt>
int findNextRow(int count, LineAt lineAt, int selected, const QString& key, bool repeated)
{
    if (count == 0 || key.isEmpty())
        return -1; // an empty text is never found
    const auto* keyBegin = reinterpret_cast<const char16_t*>(key.constData());
    const std::boyer_moore_horspool_searcher searcher(keyBegin, keyBegin + key.size(), FoldedHash{}, FoldedEqual{});
    const int first = repeated ? selected + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int row = (first + step) % count;
        const QString& line = lineAt(row);
        const auto* begin = reinterpret_cast<const char16_t*>(line.constData());
        const auto* end = begin + line.size();
        if (std::search(begin, end, searcher) != end)
            return row;
    }
    return -1;
}

}

int FindNextLine(const QStringList& lines, int selected, const QString& key, bool repeated)
{
    return findNextRow(static_cast<int>(lines.size()), [&](int row) -> const QString& { return lines.at(row); },
                       selected, key, repeated);
}

void WarnEmptyList(Messages& messages, QWidget* parent)
{
    messages.warning(parent, QStringLiteral("Operazione non applicabile"),
                     QStringLiteral("Attenzione: la lista non contiene nessuna voce."));
}

void FindNextInList(QListView* list, const QString& typed, QString& rememberedKey, Messages& messages)
{
    QAbstractItemModel* model = list->model();
    if (!model || model->rowCount() == 0) {
        WarnEmptyList(messages, list->window());
        return;
    }
    if (!list->currentIndex().isValid() || !list->selectionModel()->isSelected(list->currentIndex()))
        list->setCurrentIndex(model->index(0, 0));

    const QString key = asciiLower(typed);
    const bool repeated = key == rememberedKey;
    const int selected = list->currentIndex().row();
    int found;
    if (auto* cards = qobject_cast<CardLineModel*>(model)) {
        const CardLines& lines = cards->lines();
        found = findNextRow(static_cast<int>(lines.size()),
                            [&](int row) -> const QString& { return lines[static_cast<std::size_t>(row)].text; },
                            selected, key, repeated);
    } else {
        QStringList lines;
        for (int row = 0; row < model->rowCount(); ++row)
            lines << model->index(row, 0).data().toString();
        found = FindNextLine(lines, selected, key, repeated);
    }
    if (found >= 0) {
        const QModelIndex index = model->index(found, 0);
        list->setCurrentIndex(index);
        list->scrollTo(index);
    }
    rememberedKey = key;
}
