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

// Why a change of `quantity` cannot be recorded with `reason`, in Italian ("la causale ...");
// empty when it can. Each reason goes one way (a sale lowers the stock, a load raises it);
// "Rettifica inventariale" and "Altro" go either way.
QString ReasonRefusal(const QString& reason, std::int64_t quantity);
// Why a card (position 0: a new one) cannot get a second "Giacenza iniziale".
QString SecondInitialStockText(int position);

// A stock change the user explained in a stock dialog.
struct StockStep
{
    std::int64_t quantity = 0;
    QString reason;
    QString note;
};

// The stock of a card as a whole number: empty reads as 0; nothing when it is not a whole number.
std::optional<std::int64_t> WholeStock(const QString& text);

// A change of stock refused for its reason; reason() says why ("la causale ...").
class StockStepRefused : public std::runtime_error
{
public:
    explicit StockStepRefused(QString reason) : std::runtime_error(reason.toStdString()), m_reason(std::move(reason)) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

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
