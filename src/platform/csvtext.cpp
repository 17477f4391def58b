/*
 * Builds the file in steps: text cells pass through CsvTextCell(), CsvRow() joins them, and
 * CsvFileBytes() encodes the finished text. CsvRow() adds no apostrophes itself, so the caller
 * must guard its texts first.
 */
#include "platform/csvtext.h"

#include "platform/formulaguard.h"

namespace {

QString field(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString CsvRow(const QStringList& fields)
{
    QString row;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += u';';
        row += field(fields[i]);
    }
    return row + QStringLiteral("\r\n");
}

QString CsvTextCell(const QString& text)
{
    const QByteArray first = text.left(1).toUtf8();
    const bool guard = LooksLikeFormula(std::string_view(first.constData(), static_cast<std::size_t>(first.size()))) ||
                       text.startsWith(u'\'');
    return guard ? u'\'' + text : text;
}

QByteArray CsvFileBytes(const QString& text)
{
    // The mark belongs only at the start of a file, so this takes the whole text, not single rows.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
