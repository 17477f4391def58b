/*
 * Shows the inventory lines with their total, either as stored or as calculated for a chosen date.
 * fillList() and cmdInventarioAlClick() each replace the lines, the total, m_unreadableValues and
 * m_method together, and printOut() puts the same state on paper. The two members exclude each
 * other: the stored inventory clears m_method, and the dated one sets the count to 0.
 */
#include "views/tfrmriepinventario.h"
#include "ui_tfrmriepinventario.h"

#include "archive/archivio.h"
#include "ledger/ledgererror.h"
#include "platform/appcontext.h"
#include "platform/backgroundwork.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/dates.h"
#include "platform/datetyping.h"
#include "platform/messages.h"
#include "views/cardlistpanel.h"
#include "views/inventory.h"

#include <QDateEdit>
#include <QPushButton>

TfrmRiepInventario::TfrmRiepInventario(AppContext& ctx, QWidget* parent)
    : CardListWindow(ctx, parent), m_ui(std::make_unique<Ui::TfrmRiepInventario>())
{
    m_ui->setupUi(this);
    setUpList(velmora::colors::GradientInactiveCaption, velmora::colors::GradientInactiveCaption);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(13);
    font.setBold(true);
    m_ui->lblTotale->setFont(font);
    QFont small(QStringLiteral("Verdana"));
    small.setPixelSize(11);
    m_ui->lblMetodo->setFont(small);
    // The clock may be null; the system date then stands in for it.
    m_ui->dtpInventarioAl->setDate(m_ctx.clock ? m_ctx.clock->now().date() : QDate::currentDate());
    AttachTypingAtCursor(m_ui->dtpInventarioAl);
    connect(m_ui->cmdInventarioAl, &QPushButton::clicked, this, &TfrmRiepInventario::cmdInventarioAlClick);
}

TfrmRiepInventario::~TfrmRiepInventario() = default;

void TfrmRiepInventario::fillList()
{
    // Read before any label is touched: an exception goes on to the caller with the window
    // unchanged.
    InventorySummary summary = BuildInventory(m_ctx.programFolder);
    m_ui->lblTotale->setText(FormatInventoryTotal(summary.total));
    m_unreadableValues = summary.unreadableValues;
    m_method.clear();
    m_ui->lblMetodo->setText(InventoryAsStoredText());
    m_panel->setLines(std::move(summary.lines));
    if (m_unreadableValues > 0)
        warnOnceShown(QStringLiteral("Inventario incompleto"), IncompleteInventoryText(m_unreadableValues));
}

void TfrmRiepInventario::cmdInventarioAlClick()
{
    const QDate date = m_ui->dtpInventarioAl->date();
    // Filled apart from the window, so that an error or a stop leaves the inventory shown before,
    // with its total and method, in place.
    InventorySummary summary;
    // Handlers are tried in order, so the general one stays last and the specific messages are not
    // lost.
    try {
        RunWithProgress(
            this, QStringLiteral("Inventario alla data"),
            QStringLiteral("Calcolo dell'inventario al %1…").arg(FormatDate(date)),
            [&](const WorkProgress& progress) { summary = BuildInventoryAtDate(m_ctx.programFolder, date, progress); });
    } catch (const LedgerError& error) {
        m_ctx.messages->warning(this, QStringLiteral("Registro movimenti non disponibile"), LedgerErrorMessage(error));
        return;
    } catch (const ArchivioError& error) {
        m_ctx.messages->warning(this, QStringLiteral("Archivio inaccessibile"), ArchiveErrorMessage(error));
        return;
    } catch (const std::exception&) {
        m_ctx.messages->warning(this, QStringLiteral("Archivio inaccessibile"),
                                QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio."));
        return;
    }
    if (summary.stopped)
        return;
    m_ui->lblTotale->setText(FormatInventoryTotal(summary.total));
    m_unreadableValues = 0;
    m_method = InventoryAtDateMethod(date);
    m_ui->lblMetodo->setText(m_method);
    m_panel->setLines(std::move(summary.lines));
}

CardListPrint TfrmRiepInventario::printOut() const
{
    CardListPrint print(CardListVariant::Inventario, m_panel->model().texts());
    // Taken from the label, so paper and window show the same total.
    print.total = m_ui->lblTotale->text();
    // With 3 unreadable values the note is IncompleteInventoryText(3); for a dated inventory it is
    // the method; otherwise m_method is empty and no note is printed.
    if (m_unreadableValues > 0)
        print.totalNote = IncompleteInventoryText(m_unreadableValues);
    else
        print.totalNote = m_method;
    return print;
}
