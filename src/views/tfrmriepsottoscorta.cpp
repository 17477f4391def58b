/*
 * Lists the cards at or below their warning level and hands the shown lines to the print-out.
 */
#include "views/tfrmriepsottoscorta.h"
#include "ui_tfrmriepsottoscorta.h"

#include "platform/appcontext.h"
#include "platform/colors.h"
#include "views/belowminimum.h"
#include "views/cardlistpanel.h"

TfrmRiepSottoscorta::TfrmRiepSottoscorta(AppContext& ctx, QWidget* parent)
    : CardListWindow(ctx, parent), m_ui(std::make_unique<Ui::TfrmRiepSottoscorta>())
{
    m_ui->setupUi(this);
    setUpList(velmora::colors::GradientInactiveCaption, velmora::colors::GradientInactiveCaption);
}

TfrmRiepSottoscorta::~TfrmRiepSottoscorta() = default;

void TfrmRiepSottoscorta::fillList()
{
    BelowMinimumList list = BuildBelowMinimumList(m_ctx.programFolder);
    // Moving the lines out leaves the count in unjudged intact for the test below.
    m_panel->setLines(std::move(list.lines));
    // Cards that could not be judged are reported by number, so a short list is not taken for a
    // complete one.
    if (list.unjudged > 0)
        warnOnceShown(QStringLiteral("Riepilogo incompleto"), UnjudgedCardsText(list.unjudged));
}

CardListPrint TfrmRiepSottoscorta::printOut() const
{
    return {CardListVariant::Sottoscorta, m_panel->model().texts()};
}
