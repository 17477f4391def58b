#pragma once
#include "ledger/stocktake.h"
#include "platform/reportsink.h"

#include <QDateTime>
#include <QPageLayout>
#include <QString>
#include <memory>

// The two print-outs of a count, drawn through the report engine page by page (A4 portrait):
//  - the count sheets, ordered by Collocazione then code: code, description, U.M., location,
//    the card's QR symbol and an empty "Contati" box for each card, the expected stock only
//    when asked for (counters who see it tend to copy it), a line for who counted;
//  - the record of a closed count: the inventory at the count's moment with each card's stock,
//    value and the total, the differences with their totals, the method of valuation and the
//    lines for the signatures of who counted and who checked.
struct StocktakePrint
{
    QString title;
    int pages = 0;
    PaintJob job;
};

StocktakePrint StocktakeSheets(const std::shared_ptr<const StocktakeReview>& review, bool showExpected,
                               const QDateTime& printedAt);
StocktakePrint StocktakeRecord(const std::shared_ptr<const StocktakeReview>& review, const QDateTime& printedAt);

// A4 portrait, as both are laid out.
QPageLayout StocktakePageLayout();

// "Inventario fisico n. 3 del 31/12/2026 18:00", the first line of both.
QString StocktakeHeading(const StocktakeHeader& header);
