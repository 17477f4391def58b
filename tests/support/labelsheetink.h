#pragma once
#include <QImage>
#include <QString>

// What label k (1..12) of a printed label sheet carries, read off the page as a phone would:
// its symbol's text, "-" for a label printed without a symbol, nothing for a blank position
// (not even its cut lines).
QString LabelOnSheet(const QImage& page, double dpi, int k);
