#pragma once
#include "ledger/movement.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The columns of a card's movements, as the window shows them and the print-out prints them.
QStringList MovementColumnTitles();
QStringList MovementCells(const Movement& movement);

// A card's movements, one row each in the order given (newest first), read-only.
class MovementTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MovementTableModel(std::vector<Movement> movements, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<Movement>& movements() const { return m_movements; }
    // The cells of every row, as shown (MovementCells of each movement).
    const std::vector<QStringList>& cells() const { return m_cells; }

private:
    std::vector<Movement> m_movements;
    std::vector<QStringList> m_cells;
};
