/*
 * Edits a copy of the stored label sheet by finding its objects through their names, which carry
 * the label number. The Compila functions put texts and symbols into named objects, and the Togli
 * functions erase the objects whose names match. The names built here and those in the template
 * must therefore change together.
 */
#include "labels/foglioetichette.h"

#include "platform/textrules.h"
#include "report/templateloader.h"

#include <algorithm>
#include <functional>

namespace {

QString NomeSimbolo(int k)
{
    return QStringLiteral("bmpCodiceQR_E%1").arg(k);
}

QString NomeRigo(int n, int k)
{
    return QStringLiteral("txtRigo%1_E%2").arg(n, 2, 10, QLatin1Char('0')).arg(k);
}

void TogliOggetti(ReportTemplate& foglio, const std::function<bool(const QString&)>& match)
{
    std::erase_if(foglio.objects, [&](const ReportObject& object) { return match(object.name); });
}

} // namespace

ReportTemplate ModelloFoglioEtichette()
{
    return BuiltInTemplate(QStringLiteral(":/templates/foglio_etichette.json"));
}

void CompilaEtichetta(ReportTemplate& foglio, int k, const std::array<QString, 6>& righe,
                      const PrintedSymbolPtr& simbolo)
{
    // Without a symbol the frame object stays on the sheet and loses its placeholder text; the
    // null check covers a sheet that has no such frame.
    if (simbolo)
        foglio.setSymbol(NomeSimbolo(k), simbolo);
    else if (ReportObject* frame = foglio.find(NomeSimbolo(k)))
        frame->placeholder.clear();
    for (int n = 1; n <= 6; ++n)
        foglio.setText(NomeRigo(n, k), TrimBlanks(righe[static_cast<std::size_t>(n - 1)]));
}

void CompilaFoglioEtichette(ReportTemplate& foglio, const EtichettaTesti& testi, const PrintedSymbolPtr& simbolo)
{
    for (int k = 1; k <= EtichettePerFoglio; ++k)
        CompilaEtichetta(foglio, k, testi.righe, simbolo);
    foglio.setText(QStringLiteral("txtDescrizione"), TrimBlanks(testi.descrizione));
}

void TogliEtichetta(ReportTemplate& foglio, int k)
{
    // "_E1" must not match "_E10": the number ends the name or is followed by "_".
    const QString suffix = QStringLiteral("_E%1").arg(k);
    TogliOggetti(
        foglio, [&](const QString& name) { return name.endsWith(suffix) || name.contains(suffix + QLatin1Char('_')); });
}

void TogliDescrizione(ReportTemplate& foglio)
{
    TogliOggetti(foglio, [](const QString& name) {
        return name == QLatin1String("titDescrizione") || name == QLatin1String("txtDescrizione") ||
               name.startsWith(QLatin1String("Riquadro_"));
    });
}
