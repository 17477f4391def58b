#include "transfer/workbookfile.h"

namespace {

const QByteArray kZip("PK\x03\x04", 4);
const QByteArray kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// A LibreOffice document stores its type uncompressed as the first entry of its ZIP file.
const QByteArray kOdsType("mimetypeapplication/vnd.oasis.opendocument.spreadsheet");

// The stream of the workbook in an Excel 97-2003 file, named in UTF-16 in its directory.
QByteArray Utf16Name(const char* name)
{
    QByteArray out;
    for (const char* c = name; *c != '\0'; ++c)
        out.append(*c).append('\0');
    return out;
}

QString ExcelMessage()
{
    return QStringLiteral("Il file è una cartella di lavoro di Excel: aprirla e salvarla come «CSV (delimitato dal "
                          "separatore di elenco)», poi importare il file CSV.");
}

} // namespace

QString WorkbookMessage(const QByteArray& head)
{
    if (head.startsWith(kZip)) {
        if (head.indexOf(kOdsType) == 30)
            return QStringLiteral("Il file è un foglio elettronico di LibreOffice Calc: aprirlo e salvarlo come "
                                  "«Testo CSV», poi importare il file CSV.");
        // The parts of an Excel workbook, in its folder "xl", are named in the headers of its
        // ZIP entries; Excel writes them first, LibreOffice after a few small parts.
        if (head.contains("xl/"))
            return ExcelMessage();
        return {};
    }
    if (head.startsWith(kCompoundFile) &&
        (head.contains(Utf16Name("Workbook")) || head.contains(Utf16Name("Book") + QByteArray(2, '\0'))))
        return ExcelMessage();
    return {};
}
