#pragma once
#include "platform/printedsymbol.h"

#include <QByteArray>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

// Printed pages are laid out in units of 1/96 inch, measured from the sheet's top-left corner.
inline constexpr double ReportUnitsPerInch = 96.0;

enum class ReportObjectKind
{
    Line,
    Text,
    Picture
};
enum class ReportAlign
{
    Left,
    Center,
    Right
};

// One object of a print-out template: a line, a text box or a picture frame.
struct ReportObject
{
    QString name;
    ReportObjectKind kind = ReportObjectKind::Text;
    // Lines run from the top-left corner over width and height (one of them 0).
    QRectF rect;
    double lineWidth = 1;      // lines and frames, in units
    unsigned color = 0x000000; // RRGGBB of lines, frames and text

    QString text;
    QString fontFamily = QStringLiteral("Tahoma");
    double points = 10;
    bool bold = false;
    ReportAlign align = ReportAlign::Left;
    bool wordWrap = false; // otherwise one line, cut at the box's right edge
    bool frame = false;
    std::optional<unsigned> fill; // RRGGBB behind the text

    // The bytes of the picture file loaded into a picture frame; empty until one is loaded.
    QByteArray picture;
    // A symbol drawn module by module in the frame; it takes the place of a loaded picture.
    PrintedSymbolPtr symbol;
    // Shown when no picture is loaded or the loaded one cannot be read (a resource path).
    QString placeholder;
};

// The sheet: paper, orientation and margins (units).
struct ReportPage
{
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    QMarginsF margins;
};

// A print-out template: the page and its named objects, each printed once on one page.
class ReportTemplate
{
public:
    QString title;
    ReportPage page;
    std::vector<ReportObject> objects;

    ReportObject* find(const QString& name);
    const ReportObject* find(const QString& name) const;

    // Replaces the whole text of a text object; false when there is no text object of that name.
    bool setText(const QString& name, const QString& text);

    // Loads a picture frame's picture from a file (BMP or another picture format). False, and
    // the frame keeps what it had, when there is no picture object of that name or the file
    // cannot be read.
    bool loadPicture(const QString& name, const QString& filePath);

    // Puts a symbol into a picture frame, drawn at the printer's own resolution; false when
    // there is no picture object of that name.
    bool setSymbol(const QString& name, PrintedSymbolPtr symbol);
};
