#pragma once
#include "archive/schedaarticolo.h"
#include "transfer/csvreader.h"
#include "transfer/importbase.h"
#include "transfer/importproblem.h"
#include "transfer/importrows.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A field the register needs filled to save a card that no column of the file fills, and the
// cards the import leaves without it (new cards, and updated cards that had it empty).
struct MissingColumn
{
    Campo field = Campo::Codice;
    int cards = 0;
};

// What an import will do, found by reading the whole file and writing nothing.
struct ImportPlan
{
    QString path;
    CsvFormat format;
    std::uint64_t fingerprint = 0;
    qint64 bytes = 0;    // the file's size
    bool update = false; // rows whose code is on one card update it
    std::vector<ImportColumn> columns;
    std::vector<MissingColumn> missingColumns; // only those that leave a card without the field
    int rows = 0;                              // data rows; blank rows are not counted
    int toAppend = 0;
    int toUpdate = 0;
    int dropped = 0; // rows not imported
    // The problems in row order: the first ListedProblems of them. The others are counted, not
    // kept: a file with problems on every row would make the preview cost many times its size.
    static constexpr std::size_t ListedProblems = 10000;
    std::vector<ImportProblem> problems;
    std::size_t unlistedProblems = 0;
    std::size_t unlistedWarnings = 0; // of those, the ones that keep their row
    bool cancelled = false;           // the user stopped the preview
    // The cards of the archive the rows update, as the preview read them: the import merges
    // each with what another workstation stored since.
    std::unordered_map<int, CardPrint> updatedCards;
};

// Told how far a pass over the file has gone (bytes read out of the file's size) every few
// hundred rows; returns false to stop the pass.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// Where each code is in the archive: its position, or 0 when several cards share it.
using CodeIndex = std::unordered_map<std::string, int>;

// Reads the file and checks every row against the archive of `folder`, without writing
// anything (a missing archive is not created). False, with an Italian reason in *error, when
// the file cannot be imported at all: not a CSV, empty, a title row only, no known column, no
// code column.
bool PlanImport(const QString& csvPath, const QString& folder, bool update, ImportPlan& plan, QString* error,
                const ImportProgress& progress = {});

class Archivio;
// The codes of an open archive, trimmed.
CodeIndex ReadCodeIndex(Archivio& archivio);

// The plan as the text the command line prints: format, counts, columns, problems.
QString ImportReport(const ImportPlan& plan);
// The same in pieces, for a long report printed line by line: all but the problems, and the
// line of one problem.
QString ImportReportHead(const ImportPlan& plan);
QString ImportProblemLine(const ImportProblem& problem);
// What a column the register needs and the file lacks does: "2 schede senza questo campo, …".
QString MissingColumnEffect(const MissingColumn& missing);
// The line after the problems listed that says how many more there are; empty when none.
QString ImportUnlistedLine(const ImportPlan& plan);

// "UTF-8 con BOM, separatore \";\"" and the like.
QString DescribeFormat(const CsvFormat& format);
// The name of a field in messages: its column title.
QString FieldName(Campo field);

// The columns named by the title row.
std::vector<ImportColumn> MatchColumns(const CsvRecord& titles);

// One pass over the data rows, shared by the preview and the import: decides for every row
// whether it adds a card, updates one or is dropped, and builds the card.
class ImportPass
{
public:
    // `index` holds the archive's codes; `cards` is the number of cards before the import.
    ImportPass(const std::vector<ImportColumn>& columns, bool update, CodeIndex index, int cards);

    // The card at a position, for a row that updates it.
    using BaseCard = std::function<TSchedaArticolo(int position)>;
    // Called for every row imported: the row, the position it updates (0 to append) and the card.
    using Accept = std::function<void(const CsvRecord& row, int position, const TSchedaArticolo& card)>;
    // Called every few hundred rows with the bytes of the file read so far; may throw to stop.
    using Step = std::function<void(qint64 done)>;

    // Reads the rows after the title row. False on a damaged file (reason in reader.error()).
    // The problems go to *problems, up to ImportPlan::ListedProblems; the others are counted.
    bool run(CsvReader& reader, const BaseCard& base, const Accept& accept, std::vector<ImportProblem>* problems,
             const Step& step = {});

    int rows = 0;
    int appended = 0;
    int updated = 0;
    int dropped = 0;
    std::size_t unlistedProblems = 0;
    std::size_t unlistedWarnings = 0;

    // The fields the register needs that no column fills, with the cards imported without them.
    std::vector<MissingColumn> missingColumns;

private:
    ImportRows m_rows;
    bool m_update;
    CodeIndex m_index;
    int m_cards;
};
