#pragma once
#include "ledger/stocktake.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

// The cards of a count, one row each in the order of the review (location, then code): code,
// description, U.M., location, the counted figure (typed in place while the count is open),
// then the expected stock, the difference and its value.
class StocktakeTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        Codice,
        Descrizione,
        UM,
        Collocazione,
        Contati,
        Attesi,
        Differenza,
        Valore,
        ColumnCount
    };

    // Enters a typed figure for the card at position: the card's count afterwards, or nothing
    // when it was not entered (the window has said why).
    using Enter = std::function<std::optional<std::int64_t>(int position, std::int64_t quantity)>;

    explicit StocktakeTableModel(Enter enter, QObject* parent = nullptr);

    void setReview(std::shared_ptr<StocktakeReview> review);
    const std::shared_ptr<StocktakeReview>& review() const { return m_review; }
    // The row of the card at position; -1 when it is not in the count.
    int rowOf(int position) const;
    // Shows the card's new count with its difference, and the totals worked out again.
    void setCounted(int row, std::int64_t counted);
    // Works every difference out again for the choice on uncounted cards.
    void setUncountedToZero(bool zero);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A figure typed in the count column: a whole number from 0; an empty text changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A typed text that is no figure, for the window to say so.
    void figureRefused(const QString& typed);

private:
    Enter m_enter;
    std::shared_ptr<StocktakeReview> m_review;
    std::unordered_map<int, int> m_rows; // by position
};
