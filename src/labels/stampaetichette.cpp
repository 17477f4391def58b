/*
 * Draws label sheets on a page canvas with the printer's correction applied as a shift of the
 * painter. The two job functions return closures that hold their own calibration and either their
 * own templates or a callable that makes each sheet, so the drawing can happen after the call has
 * returned. Both draw their pages through DisegnaFoglioCalibrato. PaginaDiProva builds its page in
 * code rather than from a stored template and leaves the drawing to the caller.
 */
#include "labels/stampaetichette.h"

#include "report/reportrenderer.h"

#include <QPainter>

namespace {

constexpr double MillimetresPerInch = 25.4;
constexpr double UnitsPerMillimetre = ReportUnitsPerInch / MillimetresPerInch;

// A rectangle given in millimetres, in the units of a report page.
QRectF InUnits(double xMm, double yMm, double widthMm, double heightMm)
{
    return QRectF(xMm * UnitsPerMillimetre, yMm * UnitsPerMillimetre, widthMm * UnitsPerMillimetre,
                  heightMm * UnitsPerMillimetre);
}

ReportObject Linea(double xMm, double yMm, double widthMm, double heightMm)
{
    ReportObject line;
    line.kind = ReportObjectKind::Line;
    line.rect = InUnits(xMm, yMm, widthMm, heightMm);
    line.lineWidth = 1;
    return line;
}

ReportObject Testo(double xMm, double yMm, double widthMm, double heightMm, const QString& text, double points,
                   bool bold = false)
{
    ReportObject object;
    object.kind = ReportObjectKind::Text;
    object.rect = InUnits(xMm, yMm, widthMm, heightMm);
    object.text = text;
    object.points = points;
    object.bold = bold;
    object.wordWrap = true;
    return object;
}

} // namespace

void DisegnaFoglioCalibrato(const ReportTemplate& foglio, PageCanvas& canvas, const Calibrazione& calibrazione)
{
    QPainter& painter = canvas.painter();
    // The shift is undone after the sheet; otherwise it would add up from page to page on the same
    // painter.
    painter.save();
    // Millimetres become pixels of the canvas: at 600 dpi a shift of 1.5 mm is about 35 pixels.
    const double pixelsPerMillimetre = canvas.dpi() / MillimetresPerInch;
    painter.translate(calibrazione.x * pixelsPerMillimetre, calibrazione.y * pixelsPerMillimetre);
    RenderReportPage(foglio, canvas);
    painter.restore();
}

PaintJob FogliEtichetteJob(int fogli, std::function<ReportTemplate(int foglio)> foglio,
                           const Calibrazione& calibrazione)
{
    return [fogli, foglio = std::move(foglio), calibrazione](PageCanvas& canvas) {
        for (int p = 0; p < fogli; ++p) {
            // The first sheet goes on the page already open, so a new one is asked for from the
            // second sheet on. When it is refused, the job ends and the remaining sheets are not
            // drawn.
            if (p > 0 && !canvas.newPage())
                return;
            DisegnaFoglioCalibrato(foglio(p), canvas, calibrazione);
        }
    };
}

PaintJob FoglioRipetutoJob(const ReportTemplate& foglio, int inizio, const Calibrazione& calibrazione)
{
    ReportTemplate primo = foglio;
    // With inizio 4, labels 1 to 3 come off the first copy; with inizio 1 the loop does not run
    // and both templates are alike.
    for (int k = 1; k < inizio; ++k)
        TogliEtichetta(primo, k);
    return [primo = std::move(primo), intero = foglio, calibrazione](PageCanvas& canvas) {
        // The job draws one page per call and asks the canvas which copy it is drawing, counted
        // from 0.
        DisegnaFoglioCalibrato(canvas.copy() == 0 ? primo : intero, canvas, calibrazione);
    };
}

ReportTemplate PaginaDiProva(const Calibrazione& calibrazione)
{
    ReportTemplate page;
    page.title = QStringLiteral("Calibrazione stampante");
    // Crosses 20 mm from the edges of the sheet (210 × 297 mm), each arm 10 mm long.
    const double marks[][2] = {{20, 20}, {190, 20}, {20, 277}, {190, 277}, {105, 148.5}};
    // Each cross is a line without height and a line without width, centred on the mark: for the
    // mark at 20, 20 both run from 15 to 25 mm.
    for (const auto& mark : marks) {
        page.objects.push_back(Linea(mark[0] - 5, mark[1], 10, 0));
        page.objects.push_back(Linea(mark[0], mark[1] - 5, 0, 10));
    }
    page.objects.push_back(
        Testo(30, 40, 150, 10, QStringLiteral("Pagina di prova per la calibrazione della stampante"), 14, true));
    // The calibration enters this page just as text. The shift is applied when the page is drawn,
    // so the caller must pass the same values to the job.
    page.objects.push_back(Testo(
        30, 60, 150, 120,
        QStringLiteral("Le croci agli angoli sono stampate a 20 mm dai bordi del foglio, quella centrale a 105 mm "
                       "dal bordo sinistro e a 148,5 mm dal bordo superiore.\n\n"
                       "Misurare con un righello la distanza del centro di ogni croce dal bordo sinistro e dal "
                       "bordo superiore del foglio.\n\n"
                       "Se la croce è troppo a destra, ridurre lo scostamento orizzontale della differenza "
                       "misurata; se è troppo a sinistra, aumentarlo. Allo stesso modo, se è troppo in basso "
                       "ridurre lo scostamento verticale, se è troppo in alto aumentarlo.\n\n"
                       "Scostamenti in uso per questa pagina: orizzontale %1 mm, verticale %2 mm.")
            .arg(TestoScostamento(calibrazione.x), TestoScostamento(calibrazione.y)),
        11));
    return page;
}
