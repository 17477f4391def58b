// Any bytes as a CSV file to import: the reader, the column matching, the preview of every row
// and the import itself into an empty archive.
#include "archive/archivio.h"
#include "support/csvcells.h"
#include "transfer/csvimport.h"
#include "transfer/csvreader.h"
#include "transfer/importwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Every cell of the file, then the reader's error.
std::vector<std::string> ReadCells(const QString& csv, std::size_t bufferBytes)
{
    QString error;
    std::vector<std::string> cells = CsvCellTrace(csv, bufferBytes, &error);
    cells.push_back(error.toStdString());
    return cells;
}

const QTemporaryDir& Folder()
{
    static const QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString folder = Folder().path() + QLatin1Char('/');
    const QString csv = folder + QStringLiteral("input.csv");
    {
        QFile file(csv);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    // Read whole and again in small pieces (their size from the first byte): cells read in
    // place and cells copied across a refill must come out the same.
    const std::vector<std::string> whole = ReadCells(csv, CsvReader::DefaultBufferBytes);
    if (size > 0 && ReadCells(csv, 1 + data[0] % 32) != whole)
        __builtin_trap();

    // The update choice follows the last byte, so both kinds of import are reached.
    const bool update = size > 0 && (data[size - 1] & 1);
    ImportPlan plan;
    if (PlanImport(csv, folder, update, plan, nullptr)) {
        ImportReport(plan);
        ImportResult result;
        ApplyImport(plan, folder, result);
        ImportSummary(result);
    }
    QFile::remove(PercorsoArchivio(folder));
    QFile::remove(folder + QStringLiteral("Movimenti_Magazzino.db"));
    return 0;
}
