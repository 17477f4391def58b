/*
 * Runs the pdftoppm and pdftotext command-line tools and hands back their results, page images
 * through a temporary folder and text through standard output.
 */
#include "support/pdfpages.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

QList<QImage> PdfPages(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
                                                dir.filePath(QStringLiteral("pagina"))});
    if (!pdftoppm.waitForFinished(120000) || pdftoppm.exitStatus() != QProcess::NormalExit || pdftoppm.exitCode() != 0)
        return {};
    QList<QImage> pages;
    // pdftoppm numbers the pages with as many digits as the last one needs; the names sort.
    const QStringList names = QDir(dir.path()).entryList({QStringLiteral("pagina-*.png")}, QDir::Files, QDir::Name);
    // Each image is loaded here, while the files exist: the temporary folder is deleted when the
    // function returns.
    for (const QString& name : names)
        pages << QImage(dir.filePath(name));
    return pages;
}

QString PdfText(const QString& pdf, bool layout)
{
    QProcess pdftotext;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    // The final "-" makes pdftotext write to standard output instead of a file beside the PDF.
    pdftotext.start(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
    if (!pdftotext.waitForFinished(120000) || pdftotext.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
