#include "labels/foglioetichette.h"

#include "platform/textrules.h"
#include "report/templateloader.h"

#include <QFileInfo>

ReportTemplate ModelloFoglioEtichette()
{
    return BuiltInTemplate(QStringLiteral(":/templates/foglio_etichette.json"));
}

void CompilaFoglioEtichette(ReportTemplate& foglio, const EtichettaTesti& testi, const QString& percorsoBitmap)
{
    for (int k = 1; k <= EtichettePerFoglio; ++k) {
        if (QFileInfo::exists(percorsoBitmap))
            foglio.loadPicture(QStringLiteral("bmpCodiceQR_E%1").arg(k), percorsoBitmap);
        for (int n = 1; n <= 6; ++n)
            foglio.setText(QStringLiteral("txtRigo%1_E%2").arg(n, 2, 10, QLatin1Char('0')).arg(k),
                           TrimBlanks(testi.righe[n - 1]));
    }
    foglio.setText(QStringLiteral("txtDescrizione"), TrimBlanks(testi.descrizione));
}
