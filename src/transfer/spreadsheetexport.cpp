/*
 * Exports the article table as HTML markup that spreadsheets open as a sheet. WriteSpreadsheet
 * gathers the fixed head, the heading cells and the rows in one buffer, which goes to the atomic
 * writer in chunks and is committed only at the end. Each data cell passes through AppendCellText,
 * which copies plain stretches whole and replaces the other characters with entities or numeric
 * references. One flag carries the success of opening, writing and committing, and once it is
 * false no more is written.
 */
#include "transfer/spreadsheetexport.h"

#include "platform/atomicfile.h"
#include "platform/textrules.h"
#include "transfer/articletable.h"

#include <array>
#include <charconv>

namespace {

// The widths of the exported columns differ in places from the table window's.
constexpr std::array<int, ArticleTable::Columns> kWidths{
    250, 250, 300, 400, 300, 200, 200, 150, 150, 250, 250, 150, 250, 180, 180, 400, 250, 250, 250, 250, 250, 250, 400,
};

// The last entry opens the heading row, which WriteSpreadsheet fills and closes.
constexpr std::string_view kHead[] = {
    R"(<html xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel" xmlns="http://www.w3.org/TR/REC-html40">)",
    "<head>",
    R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">)",
    "<!--[if gte mso 9]><xml>",
    "<x:ExcelWorkbook>",
    "<x:ExcelWorksheets>",
    "<x:ExcelWorksheet>",
    "<x:Name>Magazzino Articoli</x:Name>",
    "<x:WorksheetOptions>",
    "<x:Selected/>",
    "<x:Panes>",
    "<x:Pane>",
    "<x:Number>1</x:Number>",
    "<x:ActiveRow>3</x:ActiveRow>",
    "</x:Pane>",
    "</x:Panes>",
    "<x:ProtectContents>False</x:ProtectContents>",
    "<x:ProtectObjects>False</x:ProtectObjects>",
    "<x:ProtectScenarios>False</x:ProtectScenarios>",
    "</x:WorksheetOptions>",
    "</x:ExcelWorksheet>",
    "</x:ExcelWorksheets>",
    "</x:ExcelWorkbook>",
    "</xml><![endif]-->",
    "</head>",
    "<body>",
    "<table x:str>",
    "<tr>",
};

constexpr std::string_view kEol = "\r\n";
// Every data cell is text in both spreadsheets, so codes keep their leading zeros and amounts
// their two decimals: Excel follows mso-number-format "@", LibreOffice Calc the sdnum format "@".
constexpr std::string_view kCellOpen = R"(<td style="text-align: left; mso-number-format:'\@';" sdnum="1040;0;@">)";
// Spreadsheets fold runs of blanks in HTML text into one: a run is written as character
// references (kept by LibreOffice) inside a span Excel keeps the spaces of.
constexpr std::string_view kSpaceRunOpen = R"(<span style="mso-spacerun:yes">)";
constexpr std::string_view kSpaceRunClose = "</span>";
constexpr std::string_view kCellClose = "</td>\r\n";
// Bytes gathered before a write, 1 MiB; this also sets how often progress is reported.
constexpr qsizetype kFlushAt = 1 << 20;

void append(QByteArray& out, std::string_view text)
{
    out.append(text.data(), static_cast<qsizetype>(text.size()));
}

// The number is written in decimal: U+20AC goes out as "&#8364;".
void appendReference(QByteArray& out, char32_t codePoint)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(codePoint)).ptr;
    out.append("&#", 2);
    out.append(digits, end - digits);
    out.append(';');
}

// Decodes one UTF-8 character at text[i]; returns its length, or 0 when the bytes there do not
// form a well-formed character (stray continuation, overlong form, surrogate, beyond U+10FFFF).
std::size_t decode(std::string_view text, std::size_t i, char32_t& codePoint)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    char32_t value;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte characters start at C2;
    // leads above F4 would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // Tested before the continuation bytes are read: a character cut off by the end of the text
    // fails instead of reading past it.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 2 * 64 + 2 = 130, then to
        // 130 * 64 + 44 = 8364, which is U+20AC.
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length, the smallest value that needs that many bytes. It refuses overlong forms
    // the lead byte lets through, such as E0 80 80.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

} // namespace

QString SpreadsheetPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("Magazzino_Articoli.xls");
}

void AppendCellText(QByteArray& out, std::string_view utf8)
{
    const std::string_view text = TrimBlanks(utf8);
    // The bytes from plainFrom up to i need no change and are not yet copied; flushPlain must run
    // before any replacement is appended, or the text would come out of order.
    std::size_t plainFrom = 0;
    std::size_t i = 0;
    const auto flushPlain = [&] { append(out, text.substr(plainFrom, i - plainFrom)); };
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only a blank followed by another starts a run; a single blank between words stays in the
        // plain stretch.
        const bool spaceRun = c == ' ' && i + 1 < text.size() && text[i + 1] == ' ';
        if (c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && !spaceRun) {
            ++i;
            continue;
        }
        flushPlain();
        std::size_t length = 1;
        if (spaceRun) {
            const std::size_t end = text.find_first_not_of(' ', i);
            length = (end == std::string_view::npos ? text.size() : end) - i;
            append(out, kSpaceRunOpen);
            for (std::size_t k = 0; k < length; ++k)
                out.append("&#32;");
            append(out, kSpaceRunClose);
        } else if (c == '&') {
            out.append("&amp;");
        } else if (c == '<') {
            out.append("&lt;");
        } else if (c == '>') {
            out.append("&gt;");
        } else if (c < 0x80) {
            appendReference(out, c);
        } else {
            char32_t codePoint = 0;
            length = decode(text, i, codePoint);
            // Only the first byte is consumed, and decoding starts afresh at the next: E2 82
            // followed by "A" gives two U+FFFD and then a plain A.
            if (length == 0) {
                length = 1;
                codePoint = 0xFFFD;
            }
            appendReference(out, codePoint);
        }
        i += length;
        plainFrom = i;
    }
    flushPlain();
}

bool WriteSpreadsheet(const QString& path, const ArticleTable& table, QString* error, const WorkProgress& progress)
{
    AtomicFileWriter file(path);
    QByteArray buffer;
    // The spare quarter leaves room for the row that crosses the threshold, as the size is tested
    // only after a whole row.
    buffer.reserve(kFlushAt + (kFlushAt >> 2));
    bool ok = file.open();
    // After a failed write ok stays false: later calls discard the buffer without touching the
    // file.
    const auto flush = [&] {
        if (ok && !buffer.isEmpty())
            ok = file.write(buffer);
        // resize keeps the allocation (clear would free it): every chunk reuses the same pages.
        buffer.resize(0);
    };

    for (std::string_view line : kHead) {
        append(buffer, line);
        append(buffer, kEol);
    }
    // Table columns count from 1 here because column 0 is not exported, hence c - 1 into kWidths.
    for (int c = 1; c <= ArticleTable::Columns; ++c) {
        buffer.append(R"(<td style="text-align: left; font-weight: bold;" width=)");
        buffer.append(QByteArray::number(kWidths[static_cast<std::size_t>(c - 1)]));
        buffer.append('>');
        buffer.append(ArticleTable::TitleOf(c).toLatin1());
        append(buffer, kCellClose);
    }
    buffer.append("</tr>\r\n");

    for (int r = 0; r < table.rowCount() && ok; ++r) {
        buffer.append("<tr>\r\n");
        for (int c = 1; c <= ArticleTable::Columns; ++c) {
            append(buffer, kCellOpen);
            AppendCellText(buffer, table.cell(r, c));
            append(buffer, kCellClose);
        }
        buffer.append("</tr>\r\n");
        if (buffer.size() >= kFlushAt) {
            flush();
            // Asked only after a flush, so a table whose markup stays under 1 MiB never reports
            // progress. Stopping returns before commit and leaves *error as it was, so the caller
            // tells a stop from a failure by its own progress function.
            if (progress && !progress(r + 1, table.rowCount()))
                return false;
        }
    }
    buffer.append("</table>\r\n</body>\r\n</html>\r\n");
    flush();

    // Commit runs only when every earlier step succeeded; it puts the new file in place of the old
    // one.
    ok = ok && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
