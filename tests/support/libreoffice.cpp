/*
 * Turns a spreadsheet file into CSV by running soffice as a child process, and splits CSV text
 * into cells. The conversion finds the program, runs it with a profile folder and an Italian
 * environment, then reads back the file it wrote into the output folder. The parser is independent
 * of that run: it walks the decoded text once, with a flag telling whether it is inside quotes.
 */
#include "support/libreoffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QString SofficePath()
{
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    // Used when neither name is on the PATH.
    const QString debian = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    return QFileInfo(debian).isExecutable() ? debian : QString();
}

QByteArray ConvertToCsvWithLibreOffice(const QString& file, const QString& outputFolder, QString* error,
                                       const QString& inputFilter)
{
    const QString soffice = SofficePath();
    if (soffice.isEmpty()) {
        *error = QStringLiteral("soffice not found: scripts/install-deps.sh installs LibreOffice Calc");
        return {};
    }
    const QString profile = QDir(outputFolder).filePath(QStringLiteral("profile"));
    // Separator 44 (comma), quote 34, UTF-8 (76), first line 1, standard cells, Italian (1040),
    // every text cell quoted, special numbers detected, cells as stored (not as shown).
    const QString csv = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1040,true,true,false");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("it_IT.UTF-8"));
    // LC_ALL overrides LANG and every other LC_ variable, so the locale of the machine running the
    // test has no say.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
    process.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore")};
    if (!inputFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + inputFilter;
    arguments << QStringLiteral("--convert-to") << csv << QStringLiteral("--outdir") << outputFolder << file;
    process.start(soffice, arguments);
    // A program that did not start, ran longer than three minutes, crashed or returned a nonzero
    // code ends here; kill() matters for the one still running.
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        process.kill();
        return {};
    }
    // Only the last suffix is replaced: "listino.v2.xlsx" is looked for as "listino.v2.csv".
    QFile converted(QDir(outputFolder).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".csv")));
    // A zero exit code alone is not taken as success: the CSV must be there to open.
    if (!converted.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no CSV written: ") + QString::fromLocal8Bit(process.readAllStandardOutput());
        return {};
    }
    return converted.readAll();
}

QList<QList<CsvCell>> ParseCsv(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QList<QList<CsvCell>> lines;
    QList<CsvCell> line;
    CsvCell cell;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            // Inside quotes a doubled quote stands for one: "a""b" gives a"b. This test must come
            // before the closing one, and the extra step skips the second quote.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell.text += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                cell.text += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
            // Kept apart from the text so that a quoted empty cell still differs from a bare empty
            // one.
            cell.quoted = true;
        } else if (c == u',') {
            line << std::exchange(cell, {});
        } else if (c == u'\n') {
            // The line break ends the cell as well as the line, so an empty line yields one empty
            // cell. Carriage returns outside quotes are dropped, which makes CRLF end a line just
            // as LF does.
            line << std::exchange(cell, {});
            lines << std::exchange(line, {});
        } else if (c != u'\r') {
            cell.text += c;
        }
    }
    // Stores a last line that has no line break. After a final line break all three tests are
    // false and no extra line appears; a text ending in "a," still gets its empty second cell.
    if (!line.isEmpty() || !cell.text.isEmpty() || cell.quoted) {
        line << cell;
        lines << line;
    }
    return lines;
}
