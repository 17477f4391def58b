#pragma once
#include "transfer/articletable.h"

#include <QAbstractTableModel>

// The article table as a read-only model: model column c shows table column c + 1; the card's
// position (table column 0) is the vertical header, the titles the horizontal one.
class ArticleTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ArticleTableModel(QObject* parent = nullptr);

    void setTable(ArticleTable table);
    const ArticleTable& table() const { return m_table; }

    static int TableColumn(int modelColumn) { return modelColumn + 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

private:
    ArticleTable m_table;
};
