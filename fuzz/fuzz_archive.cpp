// Any bytes as the archive file: the count, every card by position, the sequential read and
// the table built from it. A damaged or foreign file is read without reading past a buffer.
#include "archive/archivio.h"
#include "transfer/articletable.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QString& programFolder()
{
    static QTemporaryDir dir;
    static const QString folder = dir.path() + QLatin1Char('/');
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile file(PercorsoArchivio(programFolder()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) != qint64(size))
        std::abort();
    file.close();

    Archivio archivio = ApriArchivio(programFolder());
    const int count = NumeroSchede(archivio);
    if (count != static_cast<int>(size / TSchedaArticolo::Size))
        std::abort();
    for (int p = 1; p <= count; ++p) {
        const TSchedaArticolo card = LeggiScheda(archivio, p);
        for (int f = 0; f < NumeroCampi; ++f)
            card.text(static_cast<Campo>(f));
    }
    Archivio sequential = ApriArchivio(programFolder());
    int seen = 0;
    ReadCards(sequential, [&](int position, const TSchedaArticolo&) { return ++seen == position; });
    if (seen != count)
        std::abort();

    ArticleTable table;
    if (!table.load(programFolder()) || table.rowCount() != count)
        std::abort();
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 1; c <= ArticleTable::Columns; ++c)
            table.cellText(r, c);
    return 0;
}
