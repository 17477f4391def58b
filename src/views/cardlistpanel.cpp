#include "views/cardlistpanel.h"
#include "platform/fieldbehaviour.h"
#include "views/findnext.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <vector>

// Sizes every line as the widest one. The list needs uniform item sizes for its 10^5 lines, and
// the view would otherwise take that size from its last line, cutting every longer line short.
class WidestLineDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setWidestRow(int row) { m_widestRow = row; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QAbstractItemModel* model = index.model();
        if (model == nullptr || m_widestRow < 0 || m_widestRow >= model->rowCount())
            return QStyledItemDelegate::sizeHint(option, index);
        return QStyledItemDelegate::sizeHint(option, model->index(m_widestRow, 0));
    }

private:
    int m_widestRow = -1;
};

namespace {

// The row whose text is widest in the list's font, -1 for no lines. Laying out every line costs
// about a second for 10^5 lines; the sum of each character's own advance, kept per character,
// costs no more than reading the lines. The sums pick the widest few, which are then measured
// as the font lays them out (marks and characters of other fonts make the two differ a little).
int WidestRow(const CardLines& lines, const QFontMetrics& metrics)
{
    std::vector<int> advances(0x10000, -1);
    const auto advance = [&](QChar c) {
        int& known = advances[c.unicode()];
        if (known < 0)
            known = metrics.horizontalAdvance(c);
        return known;
    };
    std::vector<std::pair<int, int>> estimates; // (sum of advances, row)
    estimates.reserve(lines.size());
    for (std::size_t row = 0; row < lines.size(); ++row) {
        int sum = 0;
        for (const QChar c : lines[row].text)
            sum += advance(c);
        estimates.emplace_back(sum, static_cast<int>(row));
    }
    constexpr std::size_t kMeasured = 64;
    const auto measured = estimates.begin() + static_cast<std::ptrdiff_t>(std::min(kMeasured, estimates.size()));
    std::partial_sort(estimates.begin(), measured, estimates.end(), std::greater<>());
    int widest = -1;
    int mostPixels = -1;
    for (auto it = estimates.begin(); it != measured; ++it) {
        const int pixels = metrics.horizontalAdvance(lines[static_cast<std::size_t>(it->second)].text);
        if (pixels > mostPixels) {
            mostPixels = pixels;
            widest = it->second;
        }
    }
    return widest;
}

} // namespace

CardListPanel::CardListPanel(QListView* list, QLineEdit* findBox, QAbstractButton* findButton, const QColor& listColour,
                             const QColor& findBoxColour, QString& rememberedKey, Messages& messages)
    : QObject(list), m_list(list), m_delegate(new WidestLineDelegate(this)), m_viewport(list->viewport()),
      m_findBox(findBox), m_rememberedKey(rememberedKey), m_messages(messages)
{
    // The forms name the font families; the sizes are in pixels.
    QFont listFont = m_list->font();
    listFont.setPixelSize(13);
    listFont.setStyleHint(QFont::TypeWriter);
    m_list->setFont(listFont);
    QFont boxFont = m_findBox->font();
    boxFont.setPixelSize(11);
    boxFont.setBold(true);
    m_findBox->setFont(boxFont);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, listColour);
    palette.setColor(QPalette::Text, Qt::black);
    m_list->setPalette(palette);

    m_list->setModel(&m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_viewport->installEventFilter(this);
    m_list->installEventFilter(this);
    AttachHighlight(m_findBox, findBoxColour);
    connect(findButton, &QAbstractButton::clicked, this, &CardListPanel::findNext);
}

void CardListPanel::setLines(CardLines lines)
{
    m_delegate->setWidestRow(WidestRow(lines, m_list->fontMetrics()));
    m_model.setLines(std::move(lines));
}

int CardListPanel::selectedPosition() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? 0 : m_model.positionAt(selected.first().row());
}

void CardListPanel::findNext()
{
    FindNextInList(m_list, m_findBox->text(), m_rememberedKey, m_messages);
}

bool CardListPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by the pointers kept at construction: while the list view is being destroyed its
    // viewport still sends events here, and the view may no longer be asked for anything.
    // On the list's whole area, also below the last line, where no line is under the mouse.
    if (watched == m_viewport && event->type() == QEvent::MouseButtonDblClick) {
        emit lineDoubleClicked(selectedPosition());
        return true;
    }
    // Enter on a selected line does what the double-click does, for the keyboard.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && selectedPosition() > 0) {
            emit lineDoubleClicked(selectedPosition());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
