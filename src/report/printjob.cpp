/*
 * Sends a paint job to a printer. PrintWithDialog prepares a high-resolution printer with the
 * given layout, lets the user adjust it and passes it to PrintOnPrinter, which draws the copies.
 */
#include "report/printjob.h"

#include "platform/messages.h"
#include "platform/printercanvas.h"

#include <QPrintDialog>
#include <QPrinter>

bool PrintOnPrinter(QPrinter& printer, const PaintJob& job)
{
    // The copies are drawn here, not repeated by the printer: a job may draw its first copy
    // differently from the others (a sheet of labels started part-way).
    const int copies = std::max(1, printer.copyCount());
    // The count has to be read before this reset; without the reset, 3 copies drawn here and
    // repeated by the printer would give 9.
    printer.setCopyCount(1);
    PagedDeviceCanvas canvas(printer);
    if (!canvas.isActive())
        return false;
    return PaintCopies(canvas, job, copies);
}

bool PrintWithDialog(QWidget* parent, Messages& messages, const QString& title, const QPageLayout& layout,
                     const PaintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageLayout(layout);
    // In full page mode the origin is the sheet's corner, not the corner inside the margins.
    printer.setFullPage(layout.mode() == QPageLayout::FullPageMode);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral(" Stampa"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Cancelling returns false without a message, unlike a failed print.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (PrintOnPrinter(printer, job))
        return true;
    messages.warning(parent, QStringLiteral("Stampa non riuscita"),
                     QStringLiteral("Impossibile stampare su \"%1\".\n\n"
                                    "Controllare che la stampante sia accesa e collegata, poi riprovare.")
                         .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()));
    return false;
}
