/*
 * Turns movements into the texts of a table and serves them to Qt views. The constructor formats
 * each movement once through MovementCells, and data() then answers from those ready cells. The
 * movements are kept beside them at the same row indexes, because the colour of a quantity depends
 * on its number and not on its text.
 */
#include "ledger/movementtablemodel.h"
#include "platform/dates.h"

#include <QColor>

namespace {

// The order is a contract: MovementColumnTitles() and MovementCells() list their texts in this
// same order, and data() uses the column number as an index into them. ColumnCount must stay last.
enum Column
{
    Data,
    Ora,
    Causale,
    Quantita,
    Giacenza,
    Costo,
    Nota,
    Utente,
    ColumnCount
};

bool rightAligned(int column)
{
    return column == Quantita || column == Giacenza || column == Costo;
}

} // namespace

QStringList MovementColumnTitles()
{
    return {QStringLiteral("Data"),     QStringLiteral("Ora"),      QStringLiteral("Causale"),
            QStringLiteral("Quantità"), QStringLiteral("Giacenza"), QStringLiteral("Costo unitario"),
            QStringLiteral("Nota"),     QStringLiteral("Utente")};
}

QStringList MovementCells(const Movement& m)
{
    // QString::number writes the minus itself, so only the plus is added: 5 gives "+5", -5 gives
    // "-5", and 0 stays "0".
    const QString quantity = m.quantity > 0 ? QStringLiteral("+%1").arg(m.quantity) : QString::number(m.quantity);
    const QString user = m.computer.isEmpty() ? m.user : QStringLiteral("%1 (%2)").arg(m.user, m.computer);
    return {FormatDate(m.when.date()),
            m.when.time().toString(QStringLiteral("HH:mm")),
            m.reason,
            quantity,
            QString::number(m.stockAfter),
            FormatAmount(m.unitCost),
            m.note,
            user};
}

MovementTableModel::MovementTableModel(std::vector<Movement> movements, QObject* parent)
    : QAbstractTableModel(parent), m_movements(std::move(movements))
{
    m_cells.reserve(m_movements.size());
    for (const Movement& m : m_movements)
        m_cells.push_back(MovementCells(m));
}

int MovementTableModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_cells.size());
}

int MovementTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MovementTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m_cells[row][index.column()];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (rightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
        // Dark red for quantities below zero, green for the others, zero included.
        if (index.column() == Quantita)
            return m_movements[row].quantity < 0 ? QColor(128, 0, 0) : QColor(0, 110, 0);
        return {};
    default:
        return {};
    }
}

QVariant MovementTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    return MovementColumnTitles()[section];
}
