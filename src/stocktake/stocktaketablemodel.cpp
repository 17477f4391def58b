/*
 * Shows a count's review as a table and takes the figures typed into it. A typed figure goes
 * through setData to the m_enter callback, which records it; only when that returns a count does
 * setCounted write it into the review, have SettleReview work the differences out again and
 * announce the change. The review is shared with the window and changed in place, so whoever needs
 * it to stay as it is has to copy it. A review must be set before its rows are looked up by
 * position.
 */
#include "stocktake/stocktaketablemodel.h"
#include "ledger/movement.h"

#include <QColor>
#include <QFont>

namespace {

QString signedNumber(std::int64_t value)
{
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
}

// The plus is added here, while a negative value goes to FormatAmount with its sign.
QString signedAmount(double value)
{
    return (value > 0 ? QStringLiteral("+") : QString()) + FormatAmount(value);
}

} // namespace

// Starts on an empty review, so that the view can ask for rows before the first setReview; the
// other methods use m_review without checking for null.
StocktakeTableModel::StocktakeTableModel(Enter enter, QObject* parent)
    : QAbstractTableModel(parent), m_enter(std::move(enter)), m_review(std::make_shared<StocktakeReview>())
{}

// The review must not be null. The row index is rebuilt within the reset, so positions and rows
// change together. A reset does not emit dataChanged, so listeners to that signal have to be
// refreshed by the caller.
void StocktakeTableModel::setReview(std::shared_ptr<StocktakeReview> review)
{
    beginResetModel();
    m_review = std::move(review);
    m_rows.clear();
    for (std::size_t i = 0; i < m_review->lines.size(); ++i)
        m_rows[m_review->lines[i].position] = static_cast<int>(i);
    endResetModel();
}

int StocktakeTableModel::rowOf(int position) const
{
    const auto it = m_rows.find(position);
    return it == m_rows.end() ? -1 : it->second;
}

// The row is not checked. The review is settled before the signal goes out, because listeners read
// the new totals from it. The choice on uncounted cards is passed back as the review holds it, so
// a new count does not alter it.
void StocktakeTableModel::setCounted(int row, std::int64_t counted)
{
    m_review->lines[static_cast<std::size_t>(row)].counted = counted;
    SettleReview(*m_review, m_review->uncountedToZero);
    emit dataChanged(index(row, Contati), index(row, Valore));
}

void StocktakeTableModel::setUncountedToZero(bool zero)
{
    SettleReview(*m_review, zero);
    // Without rows there is no last index to announce: rowCount() - 1 would be -1.
    if (rowCount() > 0)
        emit dataChanged(index(0, Attesi), index(rowCount() - 1, Valore));
}

int StocktakeTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_review->lines.size());
}

int StocktakeTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StocktakeTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const StocktakeLine& line = m_review->lines[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case Codice:
            return line.code;
        case Descrizione:
            return line.description;
        case UM:
            return line.unit;
        case Collocazione:
            return line.location;
        case Contati:
            return line.counted ? QString::number(*line.counted) : QString();
        case Attesi:
            return QString::number(line.expected);
        case Differenza:
            // No difference shows as a blank cell, which makes the rows that do differ stand out.
            return line.difference == 0 ? QString() : signedNumber(line.difference);
        case Valore:
            return line.difference == 0 ? QString() : signedAmount(line.differenceValue);
        default:
            return {};
        }
    case Qt::EditRole:
        // The editor opens empty: what is typed is a new count of the card.
        return column == Contati ? QVariant(QString()) : data(index, Qt::DisplayRole);
    case Qt::TextAlignmentRole:
        // Relies on the order of the columns: every one from Contati on holds a figure and is
        // aligned right.
        return column >= Contati ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Shortages are red and the rest green; a zero also gets green, but its cells are blank.
        if (column == Differenza || column == Valore)
            return line.difference < 0 ? QColor(0xB0, 0x20, 0x20) : QColor(0x1E, 0x6B, 0x2E);
        // Rows still to be counted are greyed, apart from the cell where the count goes.
        return line.counted || column == Contati ? QVariant() : QVariant(QColor(0x80, 0x80, 0x80));
    case Qt::FontRole:
        if (column == Contati) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        return column == Contati && !m_review->header.closed ? QVariant(QColor(0xFF, 0xFB, 0xE6)) : QVariant();
    default:
        return {};
    }
}

QVariant StocktakeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // In the order of Column, whose ColumnCount guards the lookup; a new column needs its title at
    // the same place.
    static const QString titles[] = {QStringLiteral("Codice"),     QStringLiteral("Descrizione"),
                                     QStringLiteral("U.M."),       QStringLiteral("Collocazione"),
                                     QStringLiteral("Contati"),    QStringLiteral("Attesi"),
                                     QStringLiteral("Differenza"), QStringLiteral("Valore differenza")};
    return section >= 0 && section < ColumnCount ? titles[section] : QString();
}

Qt::ItemFlags StocktakeTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Closing a count takes away the editing here, and setData checks the same condition again for
    // callers that do not go through a view.
    if (index.isValid() && index.column() == Contati && !m_review->header.closed)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool StocktakeTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != Contati || m_review->header.closed)
        return false;
    const QString typed = value.toString().trimmed();
    // No message in this case: the editor opens empty, so leaving it without typing must not touch
    // the count.
    if (typed.isEmpty())
        return false;
    const std::optional<std::int64_t> quantity = ParseCountedQuantity(typed, false);
    if (!quantity) {
        emit figureRefused(typed);
        return false;
    }
    const StocktakeLine& line = m_review->lines[static_cast<std::size_t>(index.row())];
    // Recorded first and shown afterwards, so the table does not show a figure that was not
    // entered. The count returned may differ from the one typed: 3 added to an earlier 5 comes
    // back as 8.
    const std::optional<std::int64_t> counted = m_enter(line.position, *quantity);
    if (!counted)
        return false;
    setCounted(index.row(), *counted);
    return true;
}
