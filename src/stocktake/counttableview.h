#pragma once
#include <QTableView>

// The count table: a figure is typed on a row and Enter moves down to the next one, so a shelf
// is entered from the keyboard alone; typing on a row starts its figure.
class CountTableView : public QTableView
{
    Q_OBJECT
public:
    explicit CountTableView(QWidget* parent = nullptr);

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveDown();
};
