/*
 * Serves finished lines to a Qt list view, row r being element r of the vector. The lines are
 * replaced only as a whole, and the extracted texts and positions keep their order, so entries
 * match row for row.
 */
#include "views/cardlinemodel.h"

void CardLineModel::setLines(CardLines lines)
{
    // The swap must lie between the two reset calls, which tell attached views to discard indexes
    // into the old lines.
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void CardLineModel::clear()
{
    setLines({});
}

QStringList CardLineModel::texts() const
{
    QStringList result;
    result.reserve(static_cast<qsizetype>(m_lines.size()));
    for (const CardLine& line : m_lines)
        result.push_back(line.text);
    return result;
}

int CardLineModel::positionAt(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_lines.size())
        return 0;
    // Archive positions start at 1, which leaves 0 free to mean no card.
    return m_lines[static_cast<std::size_t>(row)].position;
}

int CardLineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant CardLineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return m_lines[static_cast<std::size_t>(index.row())].text;
}

std::vector<int> CardLineModel::positions() const
{
    std::vector<int> result;
    result.reserve(m_lines.size());
    for (const CardLine& line : m_lines)
        result.push_back(line.position);
    return result;
}
