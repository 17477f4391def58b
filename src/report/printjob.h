#pragma once
#include "platform/reportsink.h"

class Messages;
class QPrinter;
class QWidget;

// The print dialog (printer and number of copies), then the pages on the chosen printer.
// A printer that cannot start gets a message. False when the user cancels or printing fails.
bool PrintWithDialog(QWidget* parent, Messages& messages, const QString& title, const QPageLayout& layout,
                     const PaintJob& job);

// Prints the job on a printer already chosen: every copy asked for in the dialog, also on
// each drawn by the job itself (the printer is asked for one). False when the printer cannot start.
bool PrintOnPrinter(QPrinter& printer, const PaintJob& job);
