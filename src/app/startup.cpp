/*
 * Fills the window registry once at start-up and hands back the window to show first. In main the
 * context is completed and WireWindowLinks runs before CreateStartupWindows; afterwards the
 * launcher is looked up in the registry and FirstWindow is shown.
 */
#include "app/startup.h"
#include "access/tfrmcambiapassword.h"
#include "access/tfrmpassword.h"
#include "app/tfrmavvio.h"
#include "app/tfrmguida.h"
#include "app/tfrminfo.h"
#include "app/tfrmsplash.h"
#include "app/windowwiring.h"
#include "checks/tfrmcodfisc.h"
#include "checks/tfrmiva.h"
#include "labels/tfrmcalibrazione.h"
#include "labels/tfrmetichette_medie.h"
#include "labels/tfrmimportaetichetta.h"
#include "labels/tfrmstampaetichette.h"
#include "ledger/ledger.h"
#include "platform/appcontext.h"
#include "platform/windowregistry.h"
#include "register/tfrmarticoli.h"
#include "register/tfrmcartella.h"
#include "register/tfrmgiacenza.h"
#include "register/tfrmstampamagazzino.h"
#include "views/tfrmexpmagazzino.h"
#include "views/tfrmriepinventario.h"
#include "views/tfrmriepsottoscorta.h"
#include "views/tfrmtrovamagazzino.h"

using Role = WindowRegistry::Role;

void CreateStartupWindows(AppContext& ctx)
{
    WindowRegistry& w = *ctx.windows;
    // Keep this list in the program's fixed start-up order.
    w.create<TfrmPassword>(Role::MainLevel, ctx);
    // main finds this window again to connect the end of the automatic backup to it; without it in
    // the registry, main would not start the due backup either.
    w.create<TfrmAvvio>(Role::MainLevel, ctx);
    w.create<TfrmCambiaPassword>(Role::MainLevel, ctx);
    // This is the instance that TfrmGuida::ShowStartupTopic reuses; the launcher's help button
    // builds a separate one for each click.
    w.create<TfrmGuida>(Role::Other, ctx);
    w.create<TfrmInfo>(Role::Other, ctx);
    w.create<TfrmSplash>(Role::Other, ctx);
    // The card saver is given the data folder as it stands now, so ctx.programFolder must be
    // settled before this call.
    w.create<TfrmArticoli>(Role::MainLevel, ctx, LedgerCardSaver(ctx.programFolder));
    w.create<TfrmCodFisc>(Role::Other, ctx);
    w.create<TfrmIva>(Role::Other, ctx);
    w.create<TfrmCartella>(Role::Other, ctx);
    w.create<TfrmGiacenzaCarico>(Role::Other, ctx);
    w.create<TfrmGiacenzaScarico>(Role::Other, ctx);
    w.create<TfrmRiepInventario>(Role::Other, ctx)->setCardTarget(RegisterCardTarget(ctx));
    w.create<TfrmRiepSottoscorta>(Role::Other, ctx)->setCardTarget(RegisterCardTarget(ctx));
    w.create<TfrmExpMagazzino>(Role::Other, ctx);
    // No card is chosen at start-up, so the window begins with empty card texts and a null
    // pointer.
    w.create<TfrmStampaMagazzino>(Role::Other, ctx, TestiScheda{}, nullptr);
    w.create<TfrmEtichette_Medie>(Role::MainLevel, ctx);
    w.create<TfrmImportaEtichetta>(Role::Other, ctx);
    w.create<TfrmCalibrazione>(Role::Other, ctx);
    w.create<TfrmStampaEtichette>(Role::Other, ctx, std::vector<Etichetta>{});
    w.create<TfrmTrovaMagazzino>(Role::Other, ctx)->setCardTarget(RegisterCardTarget(ctx));
}

// The registry decides which window this is. The result may be null, and main then shows nothing.
QWidget* FirstWindow(AppContext& ctx)
{
    return ctx.windows->mainWindow();
}
