/*
 * Opens each list window as a local object, so exec() holds the caller until the window closes and
 * its destructor runs on return.
 */
#include "views/openlistwindows.h"
#include "labels/tfrmimportaetichetta.h"
#include "views/tfrmexpmagazzino.h"
#include "views/tfrmriepinventario.h"
#include "views/tfrmriepsottoscorta.h"
#include "views/tfrmtrovamagazzino.h"

#include <QLabel>

void OpenSearchWindow(AppContext& ctx, QWidget* owner)
{
    TfrmTrovaMagazzino window(ctx, owner);
    window.exec();
}

void OpenInventoryWindow(AppContext& ctx, QWidget* owner)
{
    TfrmRiepInventario window(ctx, owner);
    window.exec();
}

void OpenBelowMinimumWindow(AppContext& ctx, QWidget* owner)
{
    TfrmRiepSottoscorta window(ctx, owner);
    window.exec();
}

void OpenTableWindow(AppContext& ctx, QWidget* owner)
{
    TfrmExpMagazzino window(ctx, owner);
    window.exec();
}

void OpenLabelImportWindow(AppContext& ctx, QWidget* owner)
{
    // The label is looked up by object name, so renaming lblMemory in the window needs the same
    // change here. Its text is set before exec(), which does not return until closing.
    TfrmImportaEtichetta window(ctx, owner);
    // The import fills the label window only when the label window opened it.
    window.findChild<QLabel*>(QStringLiteral("lblMemory"))->setText(QStringLiteral("etichetta_media"));
    window.exec();
}
