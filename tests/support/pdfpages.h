#pragma once
#include <QImage>
#include <QList>
#include <QString>

// The pages of a PDF file as a PDF reader shows them: rendered by pdftoppm at the given
// resolution. Empty when the file cannot be rendered.
QList<QImage> PdfPages(const QString& pdf, int dpi);

// The text of a PDF file as pdftotext reads it, in reading order with layout kept when asked
// (columns side by side); empty when the file cannot be read.
QString PdfText(const QString& pdf, bool layout = false);
