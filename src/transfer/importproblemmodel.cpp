/*
 * Serves a list of import problems to a Qt view as a three-column table. setProblems swaps in the
 * whole list, and the other methods work out their answers from it on request. A nonempty closing
 * line becomes one extra row after the last problem, so problem rows match vector indexes.
 */
#include "transfer/importproblemmodel.h"

#include <QColor>

void ImportProblemModel::setProblems(std::vector<ImportProblem> problems, QString closingLine)
{
    // The reset spans both moves because the row count depends on the two together.
    beginResetModel();
    m_problems = std::move(problems);
    m_closingLine = std::move(closingLine);
    endResetModel();
}

int ImportProblemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_problems.size()) + (m_closingLine.isEmpty() ? 0 : 1);
}

int ImportProblemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ImportProblemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // With 5 problems, row 5 is the closing line; it must be caught before the lookup below, which
    // would read past the vector.
    if (static_cast<std::size_t>(index.row()) == m_problems.size()) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return index.column() == 2 ? QVariant(m_closingLine) : QVariant();
        if (role == Qt::ForegroundRole)
            return QColor(0x4A, 0x55, 0x68);
        return {};
    }
    const ImportProblem& problem = m_problems[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return problem.row;
        case 1:
            return problem.field ? FieldName(*problem.field) : QString();
        default:
            return problem.text();
        }
    case Qt::ToolTipRole:
        return index.column() == 2 ? QVariant(problem.text()) : QVariant();
    case Qt::BackgroundRole:
        return problem.dropsRow ? QColor(0xFD, 0xE2, 0xE2) : QColor(0xFF, 0xF6, 0xD5);
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ImportProblemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // section indexes this array directly, so it must grow together with columnCount.
    static const char* const titles[] = {"Riga", "Campo", "Problema"};
    return QString::fromLatin1(titles[section]);
}
