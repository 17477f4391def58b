#pragma once
#include "archive/stockchange.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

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

// An amount as text with two decimals ("12,50"), empty when there is none.
QString FormatAmount(const std::optional<double>& cost);
