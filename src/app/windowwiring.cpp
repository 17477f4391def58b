/*
 * Fills ctx.links with functions through which windows open one another without including each
 * other's headers. Main-level links look up the start-up instance at the moment of the call and do
 * nothing if it is absent. The list, import and table links build a window on the stack, prepare
 * it and run it modally, so control comes back to the caller once it is closed. The lambdas hold
 * ctx by reference, so ctx must outlive the links and stay in place.
 */
#include "app/windowwiring.h"

#include "access/tfrmcambiapassword.h"
#include "access/tfrmpassword.h"
#include "app/helptexts.h"
#include "app/tfrmavvio.h"
#include "app/tfrmguida.h"
#include "checks/opentaxcheck.h"
#include "labels/tfrmetichette_medie.h"
#include "labels/tfrmimportaetichetta.h"
#include "labels/tfrmstampaetichette.h"
#include "ledger/tfrmmovimenti.h"
#include "platform/appcontext.h"
#include "platform/windowregistry.h"
#include "register/tfrmarticoli.h"
#include "stocktake/tfrminventariofisico.h"
#include "views/tfrmexpmagazzino.h"
#include "views/tfrmriepinventario.h"
#include "views/tfrmriepsottoscorta.h"
#include "views/tfrmtrovamagazzino.h"

#include <QLabel>

namespace {

// The start-up instance of class T, or nullptr when the program has none.
template <class T>
T* StartupWindow(const AppContext& ctx)
{
    // A context without a registry counts as a program without windows, so callers have one null
    // case to check.
    return ctx.windows ? ctx.windows->find<T>() : nullptr;
}

template <class T>
void ShowMainLevel(const AppContext& ctx)
{
    if (T* window = StartupWindow<T>(ctx))
        ctx.windows->showMainLevel(window);
}

HelpTopic TopicOf(HelpPage page)
{
    switch (page) {
    case HelpPage::Register:
        return RegisterHelp();
    case HelpPage::LabelSheet:
        return LabelSheetHelp();
    case HelpPage::TableExport:
        return TableExportHelp();
    }
    // Reached for a page that has no case of its own, which gets the general help.
    return OverviewHelp();
}

// A list window for one use: owned by owner, shown modally, destroyed on return.
template <class T>
void OpenList(AppContext& ctx, QWidget* owner)
{
    // On the stack although it has a parent: leaving the scope destroys it and takes it off the
    // owner's children, so it is not deleted twice.
    T window(ctx, owner);
    // Set before exec(), which returns only when the window is closed.
    window.setCardTarget(RegisterCardTarget(ctx));
    window.exec();
}

} // namespace

CardTarget RegisterCardTarget(AppContext& ctx)
{
    // The register is looked up at each call, so a target may be made before the register window
    // exists.
    return [&ctx](const TSchedaArticolo& card, int position) {
        if (auto* articoli = StartupWindow<TfrmArticoli>(ctx))
            articoli->MostraScheda(card, position);
    };
}

// Can run before the start-up windows are created, as the user guide does, because nothing is
// looked up while wiring.
void WireWindowLinks(AppContext& ctx)
{
    WindowLinks& links = ctx.links;
    links.showLauncher = [&ctx] { ShowMainLevel<TfrmAvvio>(ctx); };
    links.showLogin = [&ctx] {
        if (auto* login = StartupWindow<TfrmPassword>(ctx))
            login->ShowEmptied();
    };
    links.showChangePassword = [&ctx] { ShowMainLevel<TfrmCambiaPassword>(ctx); };
    links.showRegister = [&ctx] { ShowMainLevel<TfrmArticoli>(ctx); };
    links.showLabelSheet = [&ctx] { ShowMainLevel<TfrmEtichette_Medie>(ctx); };

    links.showHelp = [&ctx](QWidget* owner, HelpPage page) { TfrmGuida::ShowTopic(ctx, owner, TopicOf(page)); };
    links.showStartupHelp = [&ctx](HelpPage page) { TfrmGuida::ShowStartupTopic(ctx, TopicOf(page)); };

    links.openSearch = [&ctx](QWidget* owner) { OpenList<TfrmTrovaMagazzino>(ctx, owner); };
    links.openSearchWith = [&ctx](QWidget* owner, const std::vector<int>& positions) {
        TfrmTrovaMagazzino window(ctx, owner);
        window.setCardTarget(RegisterCardTarget(ctx));
        // The cards are loaded before exec(), so the search opens with these positions already
        // listed.
        window.MostraSchede(positions);
        window.exec();
    };
    links.openInventory = [&ctx](QWidget* owner) { OpenList<TfrmRiepInventario>(ctx, owner); };
    links.openBelowMinimum = [&ctx](QWidget* owner) { OpenList<TfrmRiepSottoscorta>(ctx, owner); };
    links.openTable = [&ctx](QWidget* owner) {
        // This window gets no card target, so it does not go through OpenList().
        TfrmExpMagazzino window(ctx, owner);
        window.exec();
    };
    links.openFiscalCodeCheck = [&ctx](QWidget* owner, const QString& code) { OpenFiscalCodeCheck(ctx, code, owner); };
    links.openVatNumberCheck = [&ctx](QWidget* owner, const QString& code) { OpenVatNumberCheck(ctx, code, owner); };
    links.openMovements = [&ctx](QWidget* owner, int position) { TfrmMovimenti::Mostra(ctx, position, owner); };
    links.openStocktake = [&ctx](QWidget* owner) { TfrmInventarioFisico::Mostra(ctx, owner); };

    links.openLabelImport = [&ctx](QWidget* owner) {
        TfrmImportaEtichetta window(ctx, owner);
        // The import fills the label window only when the label window opened it.
        window.findChild<QLabel*>(QStringLiteral("lblMemory"))->setText(QStringLiteral("etichetta_media"));
        window.exec();
    };
    links.fillLabel = [&ctx](const std::array<QString, 6>& righe, const QString& descrizione) {
        // Without a start-up label window the rows are dropped silently; no window is created to
        // receive them.
        if (auto* labels = StartupWindow<TfrmEtichette_Medie>(ctx))
            labels->CompilaEtichetta(righe, descrizione);
    };
    links.printLabels = [&ctx](QWidget* owner, const std::vector<int>& positions) {
        TfrmStampaEtichette::StampaPerSchede(ctx, owner, positions);
    };
}
