#pragma once
#include "archive/schedaarticolo.h"
#include "platform/workprogress.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// Program folder + "Magazzino_Articoli.csv".
QString CsvExportPath(const QString& programFolder);

// The first line of the export: byte-order mark, the column titles, CR LF.
QByteArray CsvExportTitles();
// One card as a line of the export: every field's bytes exactly as the card holds them, ";"
// between them; a cell holding ";", a double quote or a line break goes in double quotes with
// its quotes doubled, as spreadsheets read it back. A text a spreadsheet would run as a formula
// goes after an apostrophe (NeedsFormulaGuard), which the import takes off again.
void AppendCsvExportRow(QByteArray& out, const TSchedaArticolo& card);

// Writes the cards of the archive of `folder` at the given positions (ascending; every card
// when `positions` is null) to `path` as UTF-8 CSV with ";" and CR LF, replacing the file only
// when it is complete. Returns false with the reason in *error. Progress counts the archive's
// cards read; when it says stop, nothing is written and false is returned.
bool WriteCsvExport(const QString& path, const QString& folder, const std::vector<int>* positions, int* written,
                    QString* error, const WorkProgress& progress = {});

// Is given each card with its position, in order, and says whether to go on.
using CardVisit = std::function<bool(int position, const TSchedaArticolo& card)>;
// The same from the `cards` cards that read hands to its visit in order (any home of the data:
// the server's); a failure of the archive is said in *error, any other is thrown to the caller.
bool WriteCsvExportOf(const QString& path, int cards, const std::function<void(const CardVisit&)>& read,
                      const std::vector<int>* positions, int* written, QString* error,
                      const WorkProgress& progress = {});
