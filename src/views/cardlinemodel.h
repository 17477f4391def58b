#pragma once
#include "views/cardlines.h"

#include <QAbstractListModel>

// The lines of a list window, built and sorted once, each keeping its card's position.
class CardLineModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setLines(CardLines lines);
    void clear();
    const CardLines& lines() const { return m_lines; }
    QStringList texts() const;
    // The cards' positions, in the order of the lines.
    std::vector<int> positions() const;
    // Position of the card of a row, 0 for a row outside the list.
    int positionAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    CardLines m_lines;
};
