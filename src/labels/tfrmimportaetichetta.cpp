/*
 * Shows the cards that have a description and carries the chosen one into the label editor.
 * fillList hands the lines to the panel; takeCard reads the chosen card from the archive by its
 * position and passes its texts on through the context's links, so this window needs no pointer to
 * the label window.
 */
#include "labels/tfrmimportaetichetta.h"
#include "ui_tfrmimportaetichetta.h"

#include "archive/archivio.h"
#include "labels/labelimport.h"
#include "platform/appcontext.h"
#include "platform/colors.h"
#include "platform/textrules.h"
#include "views/cardlistpanel.h"
#include "views/printcardlist.h"

TfrmImportaEtichetta::TfrmImportaEtichetta(AppContext& ctx, QWidget* parent)
    : CardListWindow(ctx, parent), m_ui(std::make_unique<Ui::TfrmImportaEtichetta>())
{
    m_ui->setupUi(this);
    setUpList(velmora::colors::GradientInactiveCaption, velmora::colors::GradientInactiveCaption);
}

TfrmImportaEtichetta::~TfrmImportaEtichetta() = default;

void TfrmImportaEtichetta::fillList()
{
    m_panel->setLines(BuildImportList(m_ctx.programFolder));
}

CardListPrint TfrmImportaEtichetta::printOut() const
{
    // The printout takes its texts from the panel's model, not from a new reading of the archive.
    return {CardListVariant::Importazione, m_panel->model().texts()};
}

void TfrmImportaEtichetta::takeCard(int position)
{
    // Failures are silent: the dialog closes and the label window stays as it was.
    if (position < 1 || TrimBlanks(m_ui->lblMemory->text()) != QLatin1String("etichetta_media"))
        return;
    // Just ArchivioError is swallowed; other exceptions pass through. The card is read before
    // importCard runs, so a failed read leaves the label untouched.
    try {
        importCard(ReadOneCard(m_ctx.programFolder, position));
    } catch (const ArchivioError&) {
    }
}

void TfrmImportaEtichetta::importCard(const TSchedaArticolo& card)
{
    m_ctx.links.fillLabel({card.text(Campo::Rigo01), card.text(Campo::Rigo02), card.text(Campo::Rigo03),
                           card.text(Campo::Rigo04), card.text(Campo::Rigo05), card.text(Campo::Rigo06)},
                          card.text(Campo::Descrizione));
}
