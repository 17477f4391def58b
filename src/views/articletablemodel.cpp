/*
 * Presents an ArticleTable to Qt's views, read-only. The model owns its table: setTable replaces
 * it whole, and removeRows takes rows out, each between the notifications that keep views and
 * their indexes in step.
 */
#include "views/articletablemodel.h"

ArticleTableModel::ArticleTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ArticleTableModel::setTable(ArticleTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int ArticleTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : m_table.rowCount();
}

int ArticleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ArticleTable::Columns;
}

QVariant ArticleTableModel::data(const QModelIndex& index, int role) const
{
    // Indexes outside the table or under a parent give an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_table.cellText(index.row(), TableColumn(index.column()));
    return {};
}

QVariant ArticleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Horizontal)
        return section < ArticleTable::Columns ? ArticleTable::TitleOf(TableColumn(section)) : QVariant();
    // The vertical heading is the card's position, not the row number, so the two may differ.
    return section < m_table.rowCount() ? QString::number(m_table.position(section)) : QVariant();
}

Qt::ItemFlags ArticleTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool ArticleTableModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_table.rowCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // Each removal moves the following rows up, so the same index is removed count times.
    for (int i = 0; i < count; ++i)
        m_table.removeRow(row);
    endRemoveRows();
    return true;
}
