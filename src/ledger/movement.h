#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The reasons (causali) a movement can give, in the order the dialogs offer them.
const QStringList& StockReasons();
bool IsStockReason(const QString& reason);

inline const QString ReasonInitialStock = QStringLiteral("Giacenza iniziale");
inline const QString ReasonSupplierLoad = QStringLiteral("Carico da fornitore");
inline const QString ReasonSale = QStringLiteral("Scarico per vendita");
inline const QString ReasonReturn = QStringLiteral("Reso");
inline const QString ReasonInventoryAdjustment = QStringLiteral("Rettifica inventariale");
inline const QString ReasonOther = QStringLiteral("Altro");

// One recorded change of a card's stock.
struct Movement
{
    std::int64_t id = 0;
    QDateTime when;   // local time
    QString user;     // the operating-system user
    QString computer; // the computer's name
    int position = 0; // the card's 1-based position in the archive
    QString code;     // copies of the card's code and description at that moment
    QString description;
    std::int64_t quantity = 0; // signed: a load is positive
    std::int64_t stockBefore = 0;
    std::int64_t stockAfter = 0;
    std::optional<double> unitCost; // the card's unit cost then; none when it did not read as a number
    QString reason;
    QString note;
};

// The unit cost as an amount text ("12,50"), empty when there is none.
QString FormatUnitCost(const std::optional<double>& cost);
