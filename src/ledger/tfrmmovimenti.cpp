/*
 * Shows one card's movements in a dialog, and from there prints them, exports them to CSV or
 * records a correction when the card's stock and its ledger disagree. Mostra builds the window,
 * whose constructor runs load(), and turns a failure into a warning instead of a window. load()
 * reads the card and its history afresh and fills the title and table model that printing and
 * exporting then use. It runs again when the archive changes and after a correction, so the
 * buttons work on what was last loaded.
 */
#include "ledger/tfrmmovimenti.h"
#include "ui_tfrmmovimenti.h"

#include "archive/archivio.h"
#include "ledger/ledger.h"
#include "ledger/ledgercsv.h"
#include "ledger/ledgerstate.h"
#include "ledger/movementprint.h"
#include "ledger/movementtablemodel.h"
#include "platform/appcontext.h"
#include "platform/changedelsewherebar.h"
#include "platform/clock.h"
#include "platform/desktopshell.h"
#include "platform/dialogframe.h"
#include "platform/messages.h"
#include "platform/reportsink.h"
#include "platform/textrules.h"

#include <QHeaderView>

namespace {

// Widths of the columns at design size: date, time, reason, quantity, stock, cost, note, user.
constexpr int kColumnWidths[] = {86, 52, 150, 74, 74, 100, 190, 120};

// Card 12 with code AB1 and description Vite gives "Scheda 12 - AB1 - Vite"; a blank description
// leaves out the last dash too.
QString cardTitle(int position, const TSchedaArticolo& card)
{
    QString title = QStringLiteral("Scheda %1 - %2").arg(position).arg(TrimUnicode(card.text(Campo::Codice)));
    if (const QString description = TrimUnicode(card.text(Campo::Descrizione)); !description.isEmpty())
        title += QStringLiteral(" - ") + description;
    return title;
}

} // namespace

TfrmMovimenti::TfrmMovimenti(AppContext& ctx, int position, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_position(position), m_ui(std::make_unique<Ui::TfrmMovimenti>())
{
    m_ui->setupUi(this);
    UseFixedDialogFrame(this);

    // Every movement writes its card: a change of the archive is what may make the list old.
    m_changes = new ChangedElsewhereBar(this, PercorsoArchivio(ctx.programFolder), [this] {
        // A failed reload is reported here and the window stays open, since nothing may be thrown
        // through Qt's event handling.
        try {
            load();
        } catch (const std::exception&) {
            m_ctx.messages->warning(this, QStringLiteral("Archivio inaccessibile"), ArchiveUnreachableText());
        }
    });
    // load() uses m_changes, so the bar has to exist by now. What it throws leaves the constructor
    // and is caught in Mostra.
    load();
    m_ui->grdMovimenti->horizontalHeader()->setStretchLastSection(true);
    m_ui->grdMovimenti->verticalHeader()->hide();

    connect(m_ui->cmdStampa, &QPushButton::clicked, this, &TfrmMovimenti::cmdStampaClick);
    connect(m_ui->cmdEsporta, &QPushButton::clicked, this, &TfrmMovimenti::cmdEsportaClick);
    connect(m_ui->cmdRettifica, &QPushButton::clicked, this, &TfrmMovimenti::cmdRettificaClick);
    connect(m_ui->cmdEsci, &QPushButton::clicked, this, &TfrmMovimenti::cmdEsciClick);
}

void TfrmMovimenti::load()
{
    // Watching restarts before the reads: done after them, a change that came in between could be
    // missed while the table shows the older rows.
    m_changes->watchFromNow();
    const TSchedaArticolo card = ReadOneCard(m_ctx.programFolder, m_position);
    m_card = cardTitle(m_position, card);
    std::vector<Movement> history = Ledger::openForReading(m_ctx.programFolder).history(m_position);
    // The history comes newest first, so its front holds the stock the ledger last arrived at.
    // With 10 there and 7 on the card the two disagree; a card without movements has nothing to
    // disagree with.
    const bool disagrees = !history.empty() && CardStock(card) != history.front().stockAfter;
    if (disagrees)
        m_card += QStringLiteral("  —  ") +
                  StockDisagreement(m_position, StoredStock(card), history.front().stockAfter).detail();
    // Both reads are over before any widget changes, so a load that throws leaves the previous
    // rows on screen.
    auto* model = new MovementTableModel(std::move(history), this);
    m_ui->lblScheda->setText(m_card);
    m_ui->grdMovimenti->setModel(model);
    // Deleted only once the grid has the new model, so that the view never refers to a destroyed
    // one.
    delete m_model;
    m_model = model;
    // Widths are set on each load, after setModel, because the columns to size come from the
    // model.
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        m_ui->grdMovimenti->setColumnWidth(c, kColumnWidths[c]);
    m_ui->grdMovimenti->horizontalHeader()->setStretchLastSection(true);
    m_ui->lblVuoto->setVisible(m_model->rowCount() == 0);
    m_ui->cmdEsporta->setEnabled(m_model->rowCount() > 0);
    m_ui->txtCausa->setVisible(disagrees);
    m_ui->cmdRettifica->setVisible(disagrees);
}

void TfrmMovimenti::cmdRettificaClick()
{
    const QString cause = TrimBlanks(m_ui->txtCausa->text());
    if (cause.isEmpty()) {
        m_ctx.messages->warning(this, QStringLiteral("Causa mancante"),
                                QStringLiteral("Attenzione: indicare la causa della differenza, che resta nella "
                                               "nota della rettifica."));
        return;
    }
    try {
        // The ledger is open for writing only during this statement, and is released before load()
        // opens it for reading.
        Ledger::openForWriting(m_ctx.programFolder).recordDifference(m_position, cause);
    } catch (const LedgerError& error) {
        m_ctx.messages->warning(this, QStringLiteral("Registro movimenti non disponibile"), LedgerErrorMessage(error));
        return;
    } catch (const std::exception&) {
        m_ctx.messages->warning(this, QStringLiteral("Archivio inaccessibile"), ArchiveUnreachableText());
        return;
    }
    // Cleared only after the correction is recorded: on a failure above, the typed cause stays for
    // another try.
    m_ui->txtCausa->clear();
    try {
        load();
    } catch (const std::exception&) {
        close(); // recorded; the card cannot be read again to show it
    }
}

// Defined here, where the generated Ui class is complete, as the unique_ptr holding it needs to
// delete it.
TfrmMovimenti::~TfrmMovimenti() = default;

void TfrmMovimenti::Mostra(AppContext& ctx, int position, QWidget* owner)
{
    std::unique_ptr<TfrmMovimenti> window;
    try {
        window = std::make_unique<TfrmMovimenti>(ctx, position, owner);
    } catch (const LedgerError& error) {
        ctx.messages->warning(owner, QStringLiteral("Registro movimenti non disponibile"), LedgerErrorMessage(error));
        return;
    } catch (const ArchivioError& error) {
        ctx.messages->warning(owner, QStringLiteral("Archivio inaccessibile"), ArchiveErrorMessage(error));
        return;
    } catch (const std::exception&) {
        ctx.messages->warning(owner, QStringLiteral("Archivio inaccessibile"), ArchiveUnreachableText());
        return;
    }
    window->exec();
}

QString TfrmMovimenti::PercorsoEsportazione(const QString& programFolder, int position)
{
    // No separator is added, so programFolder must end with one. The name depends on the position
    // alone: each export of card 12 goes to Movimenti_Scheda_12.csv.
    return programFolder + QStringLiteral("Movimenti_Scheda_%1.csv").arg(position);
}

void TfrmMovimenti::cmdStampaClick()
{
    if (!m_ctx.reports)
        return;
    MovementPrint print;
    // The title as last loaded, so a disagreement shown in the window is printed as well.
    print.card = m_card;
    print.columns = MovementColumnTitles();
    print.rows = m_model->cells();
    print.printedAt = m_ctx.clock ? m_ctx.clock->now() : QDateTime::currentDateTime();
    m_ctx.reports->preview(this, MovementPrintTitle, MovementPrintLayout(), MovementPrintJob(std::move(print)));
}

void TfrmMovimenti::cmdEsportaClick()
{
    // Oldest first, as a ledger reads.
    std::vector<Movement> movements(m_model->movements().rbegin(), m_model->movements().rend());
    const QString path = PercorsoEsportazione(m_ctx.programFolder, m_position);
    QString error;
    if (!WriteMovementsCsv(path, movements, &error)) {
        m_ctx.messages->warning(
            this, QStringLiteral("Esportazione non riuscita"),
            QStringLiteral("Attenzione: il sistema non permette di esportare i movimenti.\n\n%1").arg(error));
        return;
    }
    // Cuts off the folder that PercorsoEsportazione put in front, leaving the bare file name for
    // the question.
    const QString name = path.mid(m_ctx.programFolder.size());
    if (m_ctx.messages->confirm(this, QStringLiteral("Conferma apertura file CSV"),
                                QStringLiteral("I movimenti della scheda sono stati esportati nel file %1.\n\n"
                                               "Si vuole aprire il file?")
                                    .arg(name)))
        m_ctx.shell->openFile(path);
}

void TfrmMovimenti::cmdEsciClick()
{
    close();
}
