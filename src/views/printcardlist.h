#pragma once
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

struct AppContext;
class QPaintDevice;
class QWidget;

// The landscape print-out of a list window's lines. Each window prints its own variant: the
// title, whether an empty list is refused, and what comes before and after the lines.
enum class CardListVariant
{
    Ricerca,      // search: "Riepilogo articoli in magazzino"
    Importazione, // label import: "Riepilogo articoli in magazzino"
    Inventario,   // inventory: "Inventario articoli in magazzino", with the total block
    Sottoscorta,  // below minimum: "Riepilogo articoli in esaurimento"
    Tabella,      // article table: "Tabella articoli in magazzino", bold heading, empty list printed
};

struct CardListPrint
{
    CardListPrint() = default;
    CardListPrint(CardListVariant v, QStringList l) : variant(v), lines(std::move(l)) {}

    CardListVariant variant = CardListVariant::Ricerca;
    QStringList lines; // in the order shown
    QString heading;   // Tabella: the column heading line, printed bold before the lines
    QString total;     // Inventario: the total as shown in the window
    QString totalNote; // Inventario: a sentence printed under the total, when not empty
};

QString CardListTitle(CardListVariant variant);

// One text of the print-out: its page (0-based), top-left corner in device pixels of the
// printable area, size in points and weight.
struct PrintedText
{
    int page = 0;
    QPointF at;
    QString text;
    int points = 8;
    bool bold = false;
};

// Where every text goes, with font heights measured on device and pages printableHeight high.
std::vector<PrintedText> LayOutCardList(const CardListPrint& print, const QDateTime& now, QPaintDevice* device,
                                        double printableHeight);

// Prints the list: refuses an empty list where the variant says so, shows the print dialog
// (the user may cancel) and prints in landscape. True when the pages went to the printer.
bool PrintCardList(AppContext& ctx, QWidget* parent, const CardListPrint& print);
