#include "views/tfrmriepinventario.h"
#include "ui_tfrmriepinventario.h"

#include "platform/appcontext.h"
#include "platform/colors.h"
#include "platform/messages.h"
#include "views/cardlistpanel.h"
#include "views/inventory.h"

TfrmRiepInventario::TfrmRiepInventario(AppContext& ctx, QWidget* parent)
    : CardListWindow(ctx, parent), ui(std::make_unique<Ui::TfrmRiepInventario>())
{
    ui->setupUi(this);
    setUpList(velmora::colors::GradientInactiveCaption, velmora::colors::GradientInactiveCaption);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(13);
    font.setBold(true);
    ui->lblTotale->setFont(font);
}

TfrmRiepInventario::~TfrmRiepInventario() = default;

void TfrmRiepInventario::fillList()
{
    InventorySummary summary = BuildInventory(m_ctx.programFolder);
    ui->lblTotale->setText(FormatInventoryTotal(summary.total));
    m_unreadableValues = summary.unreadableValues;
    m_panel->setLines(std::move(summary.lines));
    if (m_unreadableValues > 0)
        warnOnceShown(QStringLiteral("Inventario incompleto"), IncompleteInventoryText(m_unreadableValues));
}

CardListPrint TfrmRiepInventario::printOut() const
{
    CardListPrint print(CardListVariant::Inventario, m_panel->model().texts());
    print.total = ui->lblTotale->text();
    if (m_unreadableValues > 0)
        print.totalNote = IncompleteInventoryText(m_unreadableValues);
    return print;
}
