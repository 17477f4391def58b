#pragma once
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

// Drives the list of a list window (lstRecords, txtTrova, cmdTrova02) the way a user does.
namespace listdriver {

inline QListView* list(QWidget* window)
{
    return window->findChild<QListView*>(QStringLiteral("lstRecords"));
}

inline QStringList lines(QWidget* window)
{
    QStringList out;
    QAbstractItemModel* model = list(window)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data().toString();
    return out;
}

// The article codes of the lines shown, in order.
inline QStringList codes(QWidget* window)
{
    QStringList out;
    for (const QString& line : lines(window))
        out << line.left(28).trimmed();
    return out;
}

inline int selectedRow(QWidget* window)
{
    const QModelIndexList selected = list(window)->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

inline void findNext(QWidget* window, const QString& text)
{
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtTrova"));
    box->setText(text);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdTrova02")), Qt::LeftButton);
}

inline void click(QWidget* window, const char* button)
{
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

// Double-clicks a line; row -1 double-clicks the empty area below the lines with nothing selected.
inline void doubleClick(QWidget* window, int row)
{
    QListView* view = list(window);
    QPoint at;
    if (row >= 0) {
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    } else {
        view->clearSelection();
        at = QPoint(10, view->viewport()->height() - 5);
    }
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// The text a line shows with the list scrolled fully right, as the item's style draws it (cut
// with "…" where its box is too narrow); empty when the box's right end lies outside the list.
inline QString visibleTextScrolledRight(QWidget* window, int row)
{
    QListView* view = list(window);
    QCoreApplication::processEvents(); // the view lays out its lines
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    const QModelIndex index = view->model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.rect = view->visualRect(index);
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    if (box.right() >= view->viewport()->width())
        return {};
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return option.fontMetrics.elidedText(option.text, view->textElideMode(), box.width() - 2 * margin);
}

} // namespace listdriver
