#include "views/loadcard.h"
#include "archive/archivio.h"
#include "archive/tfrmarticoli.h"
#include "platform/appcontext.h"
#include "platform/windowregistry.h"

CardTarget RegisterCardTarget(AppContext& ctx)
{
    WindowRegistry* windows = ctx.windows;
    return [windows](const TSchedaArticolo& card, int position) {
        if (TfrmArticoli* articoli = windows ? windows->find<TfrmArticoli>() : nullptr)
            articoli->MostraScheda(card, position);
    };
}

bool LoadCardIntoRegister(const QString& programFolder, int position, const CardTarget& target)
{
    if (position < 1)
        return false;
    TSchedaArticolo card;
    try {
        Archivio archivio = ApriArchivio(programFolder);
        card = LeggiScheda(archivio, position);
        ChiudiArchivio(archivio);
    } catch (const ArchivioError&) {
        return false;
    }
    if (target)
        target(card, position);
    return true;
}
