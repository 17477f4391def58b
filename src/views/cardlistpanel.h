#pragma once
#include "views/cardlinemodel.h"

#include <QObject>
#include <functional>

class Messages;
class QAbstractButton;
class QColor;
class QLineEdit;
class QListView;
class QWidget;
class WidestLineDelegate;

// What the list windows share around their list: the model of sorted lines in lstRecords with
// uniform rows as wide as the widest line, the find box txtTrova with its "Trova" button, and
// the double-click that hands over the position of the selected line (0 when none is selected).
class CardListPanel final : public QObject
{
    Q_OBJECT
public:
    CardListPanel(QListView* list, QLineEdit* findBox, QAbstractButton* findButton, const QColor& listColour,
                  const QColor& findBoxColour, QString& rememberedKey, Messages& messages);

    CardLineModel& model() { return m_model; }
    void setLines(CardLines lines);
    void clear() { setLines({}); }
    // Position of the selected line's card, 0 when no line is selected.
    int selectedPosition() const;

signals:
    void lineDoubleClicked(int position);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void findNext();

    CardLineModel m_model;
    QListView* m_list;
    WidestLineDelegate* m_delegate;
    QWidget* m_viewport;
    QLineEdit* m_findBox;
    QString& m_rememberedKey;
    Messages& m_messages;
};
