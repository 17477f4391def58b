// Any bytes as a CSV file to import: the reader, the column matching, the preview of every row
// and the import itself into an empty archive.
#include "archive/archivio.h"
#include "views/csvimport.h"
#include "views/csvreader.h"
#include "views/importwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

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

    CsvReader reader(csv);
    if (reader.open()) {
        CsvRecord record;
        while (reader.next(record)) {
        }
    }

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
