#pragma once
#include <QImage>
#include <QList>
#include <QString>

// The pages of a PDF file as a PDF reader shows them: rendered by pdftoppm at the given
// resolution. Empty when the file cannot be rendered.
QList<QImage> PdfPages(const QString& pdf, int dpi);
