#pragma once
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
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

} // namespace listdriver
