#pragma once
#include "platform/reportsink.h"

#include <QDateTime>
#include <QPageLayout>
#include <QStringList>
#include <vector>

// The print-out of a card's movements: a title, the card, a table with a heading row on every
// page, and the date of printing.
struct MovementPrint
{
    QString card; // "Scheda 12 - CODICE - descrizione"
    QStringList columns;
    std::vector<QStringList> rows;
    QDateTime printedAt;
};

inline const QString MovementPrintTitle = QStringLiteral("Movimenti di magazzino");

// Landscape A4.
QPageLayout MovementPrintLayout();
PaintJob MovementPrintJob(MovementPrint print);
