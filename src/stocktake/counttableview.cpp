/*
 * Moves the count table down one row, in the same column, when Enter is pressed on a cell or an
 * editor submits its figure.
 */
#include "stocktake/counttableview.h"

#include <QKeyEvent>

CountTableView::CountTableView(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
}

void CountTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Enter in the editor submits the figure: the next row is the next card to count.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveDown();
}

void CountTableView::keyPressEvent(QKeyEvent* event)
{
    // While an editor is open its closing makes the move, so Enter is not handled here as well and
    // one press moves one row.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        moveDown();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CountTableView::moveDown()
{
    const QModelIndex current = currentIndex();
    // Without a current cell, or on the last row, the selection stays as it is.
    if (!current.isValid() || current.row() + 1 >= model()->rowCount())
        return;
    const QModelIndex next = model()->index(current.row() + 1, current.column());
    setCurrentIndex(next);
    scrollTo(next);
}
