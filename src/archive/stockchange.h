#pragma once
#include "archive/schedaarticolo.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

// The reasons (causali) a change of stock can give, in the order the stock dialogs offer them.
inline const QString ReasonInitialStock = QStringLiteral("Giacenza iniziale");
inline const QString ReasonSupplierLoad = QStringLiteral("Carico da fornitore");
inline const QString ReasonSale = QStringLiteral("Scarico per vendita");
inline const QString ReasonReturn = QStringLiteral("Reso");
inline const QString ReasonInventoryAdjustment = QStringLiteral("Rettifica inventariale");
inline const QString ReasonOther = QStringLiteral("Altro");

const QStringList& StockReasons();
bool IsStockReason(const QString& reason);

// A stock change the user explained in a stock dialog.
struct StockStep
{
    std::int64_t quantity = 0;
    QString reason;
    QString note;
};

// The stock of a card as a whole number: empty reads as 0; nothing when it is not a whole number.
std::optional<std::int64_t> WholeStock(const QString& text);

// A save the store refuses, with what the user is told.
class CardSaveRefused : public std::runtime_error
{
public:
    CardSaveRefused(QString caption, QString message)
        : std::runtime_error(message.toStdString()), m_caption(std::move(caption)), m_message(std::move(message))
    {}
    const QString& caption() const { return m_caption; }
    const QString& message() const { return m_message; }

private:
    QString m_caption;
    QString m_message;
};
