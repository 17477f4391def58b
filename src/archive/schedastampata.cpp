/*
 * Turns an archive card into the printed texts and fills the stored page with them; both loops
 * walk CampiStampati, so entry i of the texts belongs to field i.
 */
#include "archive/schedastampata.h"

#include "platform/textrules.h"
#include "report/templateloader.h"

TestiScheda TestiDaScheda(const TSchedaArticolo& scheda)
{
    TestiScheda testi;
    for (std::size_t i = 0; i < CampiStampati.size(); ++i)
        testi[i] = TrimBlanks(scheda.text(CampiStampati[i]));
    return testi;
}

ReportTemplate ModelloSchedaArticolo()
{
    return BuiltInTemplate(QStringLiteral(":/templates/scheda_articolo.json"));
}

void CompilaSchedaArticolo(ReportTemplate& modello, const TestiScheda& testi, const PrintedSymbolPtr& simbolo)
{
    if (simbolo)
        modello.setSymbol(QStringLiteral("bmpCodiceQR"), simbolo);
    // Texts read straight from the register's boxes arrive untrimmed, so they are trimmed here as
    // well.
    for (std::size_t i = 0; i < CampiStampati.size(); ++i)
        modello.setText(QString::fromLatin1(InfoCampo(CampiStampati[i]).box), TrimBlanks(testi[i]));
}
