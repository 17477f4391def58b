#pragma once
#include <QString>
#include <optional>

// Amounts are texts with a comma and exactly two decimals ("0,00"); quantities are whole
// numbers as text ("0").

// The text an amount box holds after it is left: empty or unreadable -> "0,00", otherwise
// the number rounded to two decimals and written with two decimals.
QString NormalizzaImporto(const QString& text);

// The three boxes of "Calcola valore" before and after the computation.
struct ValueComputation
{
    QString cost;
    QString stock;
    QString value;
};

// Value = cost x stock rounded to two decimals. Empty boxes first take their defaults; any
// conversion failure resets all three to "0,00", "0", "0,00". The cost text is kept as given.
ValueComputation ComputeValue(const QString& cost, const QString& stock, const QString& value);

// "Avviso sottoscorta": whether the stock is at or below the warning level; nothing when
// either does not read as a number.
std::optional<bool> JudgeBelowMinimum(const QString& stock, const QString& warningLevel);

// The stock dialogs: stock increase ("+") and decrease ("-").
enum class StockOperation
{
    Increase,
    Decrease
};

// The three boxes of the stock dialogs' computation before and after it.
struct StockComputation
{
    QString stock;
    QString quantity;
    QString total;
};

// Total = stock plus or minus the quantity, in the program's number form. Empty boxes first become
// "0"; when stock or quantity does not read as a number all three become "0". Stock and quantity
// keep their texts.
StockComputation ComputeStock(StockOperation change, const QString& stock, const QString& quantity,
                              const QString& total);
