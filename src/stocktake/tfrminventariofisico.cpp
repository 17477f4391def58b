/*
 * Runs the window in which counts are opened, filled in, confirmed and printed. m_number is the
 * count shown, with 0 for none, and loadCount reads its review into the table model, which the
 * grid, the totals and the print-outs all use. Scanned and typed quantities both pass through the
 * model's setData to enter, which writes them to the ledger. Reading opens the ledger anew each
 * time, while writing shares one ledger opened on first need. Once the window is up, ledger work
 * runs inside guarded, which tells the user about failures and returns whether the work succeeded.
 */
#include "stocktake/tfrminventariofisico.h"
#include "ui_tfrminventariofisico.h"

#include "archive/archivio.h"
#include "archive/stockchange.h"
#include "archive/trovadescrizione.h"
#include "ledger/ledgerfailures.h"
#include "ledger/movement.h"
#include "ledger/stocktake.h"
#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/dialogframe.h"
#include "platform/messages.h"
#include "platform/reportsink.h"
#include "platform/textrules.h"
#include "platform/waitcursor.h"
#include "stocktake/stocktakeprint.h"
#include "stocktake/stocktaketablemodel.h"
#include "stocktake/tfrmnuovoconteggio.h"

#include <QHeaderView>
#include <QShortcut>

namespace {

// Widths of the columns at design size: code, description, U.M., location, counted, expected,
// difference, value.
constexpr int kColumnWidths[] = {110, 262, 46, 150, 76, 76, 86, 130};

QString moment(const QDateTime& when)
{
    return FormatDate(when.date()) + u' ' + when.time().toString(QStringLiteral("HH:mm"));
}

QString euro(double value)
{
    return QStringLiteral("€ ") + FormatAmount(value);
}

// Gives, for example, "n. 3 — giacenze al", the moment, the description if there is one, and
// "(aperto)" or "(chiuso)".
QString listEntry(const StocktakeHeader& h)
{
    QString entry = QStringLiteral("n. %1 — giacenze al %2").arg(h.number).arg(moment(h.when));
    if (!h.description.isEmpty())
        entry += QStringLiteral(" — ") + h.description;
    return entry + (h.closed ? QStringLiteral(" (chiuso)") : QStringLiteral(" (aperto)"));
}

} // namespace

TfrmInventarioFisico::TfrmInventarioFisico(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmInventarioFisico>())
{
    m_ui->setupUi(this);
    UseFixedDialogFrame(this);
    // The model checks the typed text, and enter does the writing and any asking. The window owns
    // the model as its parent, so the captured this outlives the model's use of it.
    m_model = new StocktakeTableModel([this](int position, std::int64_t quantity) { return enter(position, quantity); },
                                      this);
    m_ui->grdConteggio->setModel(m_model);
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        m_ui->grdConteggio->setColumnWidth(c, kColumnWidths[c]);
    // The last column takes what width is left, so its figure in kColumnWidths is only a starting
    // value.
    m_ui->grdConteggio->horizontalHeader()->setStretchLastSection(true);
    m_ui->grdConteggio->verticalHeader()->hide();
    m_ui->grdConteggio->verticalHeader()->setDefaultSectionSize(24);

    // A figure entered changes the totals.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TfrmInventarioFisico::showFigures);
    connect(m_model, &StocktakeTableModel::figureRefused, this, [this](const QString& typed) {
        m_ctx.messages->warning(this, QStringLiteral("Quantità non valida"),
                                QStringLiteral("Attenzione: \"%1\" non è una quantità: serve un numero intero da 0 "
                                               "in su.")
                                    .arg(typed));
    });
    connect(m_ui->btnNuovo, &QPushButton::clicked, this, &TfrmInventarioFisico::btnNuovoClick);
    connect(m_ui->btnAggiorna, &QPushButton::clicked, this, &TfrmInventarioFisico::btnAggiornaClick);
    // This signal comes only from a choice made by the user. Filling the box in loadList does not
    // set it off, which is why loadList sets m_number and calls loadCount itself.
    connect(m_ui->cboConteggio, &QComboBox::activated, this, &TfrmInventarioFisico::cboConteggioChange);
    connect(m_ui->txtScansione, &QLineEdit::returnPressed, this, &TfrmInventarioFisico::txtScansioneEnter);
    connect(m_ui->txtQuantita, &QLineEdit::returnPressed, this, &TfrmInventarioFisico::txtQuantitaEnter);
    // Clicked is not emitted when the code sets a state, so showState can tick this box and the
    // options below without being called again.
    connect(m_ui->chkDifferenze, &QCheckBox::clicked, this, &TfrmInventarioFisico::chkDifferenzeClick);
    connect(m_ui->optInvariati, &QRadioButton::clicked, this, &TfrmInventarioFisico::optNonContatiClick);
    connect(m_ui->optZero, &QRadioButton::clicked, this, &TfrmInventarioFisico::optNonContatiClick);
    connect(m_ui->btnFogli, &QPushButton::clicked, this, &TfrmInventarioFisico::btnFogliClick);
    connect(m_ui->btnConferma, &QPushButton::clicked, this, &TfrmInventarioFisico::btnConfermaClick);
    connect(m_ui->btnVerbale, &QPushButton::clicked, this, &TfrmInventarioFisico::btnVerbaleClick);
    connect(m_ui->btnEsci, &QPushButton::clicked, this, &TfrmInventarioFisico::btnEsciClick);
    auto* scan = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(scan, &QShortcut::activated, this, [this] {
        m_ui->txtScansione->setFocus(Qt::ShortcutFocusReason);
        m_ui->txtScansione->selectAll();
    });

    // Left unguarded on purpose of Mostra's check: a ledger failure here leaves the constructor
    // and is reported there, so no half-filled window opens.
    loadList(0);
}

// Defined here because deleting the Ui object needs its complete type.
TfrmInventarioFisico::~TfrmInventarioFisico() = default;

// Only the building of the window is covered here, as its constructor reads the ledger. The dialog
// runs afterwards, when its own handlers deal with failures, and does not run at all if the
// building failed.
void TfrmInventarioFisico::Mostra(AppContext& ctx, QWidget* owner)
{
    std::unique_ptr<TfrmInventarioFisico> window;
    if (SayingLedgerFailures(*ctx.messages, owner,
                             [&] { window = std::make_unique<TfrmInventarioFisico>(ctx, owner); }))
        window->exec();
}

// Opens the ledger for writing at the first entry and keeps it for the next ones, so a window used
// only for looking never opens it that way. guarded drops it after a LedgerError and the next call
// opens it again.
Ledger& TfrmInventarioFisico::writer()
{
    if (!m_writer)
        m_writer.emplace(Ledger::openForWriting(m_ctx.programFolder));
    return *m_writer;
}

// Runs the work and returns true only if it went through. Refusals of a count or a card are
// reported here and go no further, so SayingLedgerFailures sees a normal end; the said flag is
// what turns the result to false. Other ledger errors are passed on to it after the writer is
// dropped.
bool TfrmInventarioFisico::guarded(const std::function<void()>& work)
{
    bool said = false; // refused, and said why
    const bool done = SayingLedgerFailures(*m_ctx.messages, this, [&] {
        try {
            work();
        } catch (const StocktakeError& error) {
            m_ctx.messages->warning(this, QStringLiteral("Inventario fisico"),
                                    QStringLiteral("Attenzione: %1.").arg(error.message()));
            said = true;
        } catch (const CardSaveRefused& refused) {
            m_ctx.messages->warning(this, refused.caption(), refused.message());
            said = true;
        } catch (const LedgerError&) {
            // What the work built on the writer are locals of its own, already gone when the error
            // arrives here, so nothing still refers to the ledger being closed.
            m_writer.reset(); // opened again, as it then is, for the next entry
            throw;
        }
    });
    return done && !said;
}

// Fills the box and picks the count to show: the one numbered select, or for 0 the first open one.
// If none fits, the first of the list is taken. With 5 closed, 4 open and 3 open, in that order, 0
// picks 4, 5 picks itself and 9 falls back to 5. Failures are left to the caller.
void TfrmInventarioFisico::loadList(int select)
{
    Ledger reader = Ledger::openForReading(m_ctx.programFolder);
    const std::vector<StocktakeHeader> counts = Stocktakes(reader).list();
    m_ui->cboConteggio->clear();
    int shown = -1;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        m_ui->cboConteggio->addItem(listEntry(counts[i]), counts[i].number);
        if (counts[i].number == select || (select == 0 && shown < 0 && !counts[i].closed))
            shown = static_cast<int>(i);
    }
    if (shown < 0 && !counts.empty())
        shown = 0;
    m_ui->cboConteggio->setCurrentIndex(shown);
    // An empty list leaves the index at -1 and the number at 0, which the rest of the window reads
    // as no count.
    m_number = shown < 0 ? 0 : counts[static_cast<std::size_t>(shown)].number;
    loadCount();
}

void TfrmInventarioFisico::loadCount()
{
    // The scanned row is a row of the review about to be replaced, so it is forgotten before
    // another one is read.
    m_scannedRow = -1;
    m_ui->lblEsitoScansione->clear();
    auto review = std::make_shared<StocktakeReview>();
    if (m_number > 0) {
        WaitCursor wait;
        Ledger reader = Ledger::openForReading(m_ctx.programFolder);
        Stocktakes counts(reader);
        // The header is read first because the option on uncounted cards applies only to an open
        // count. For a closed one the choice is the one in its header, which showState puts back
        // into the options.
        const bool closed = counts.header(m_number).closed;
        *review = counts.review(m_number, !closed && m_ui->optZero->isChecked());
    }
    // The model's reset does not reach showFigures, so showState has to follow and refresh the
    // labels and buttons.
    m_model->setReview(review);
    showState();
}

// Sets every control from the count shown and the differences box. It runs after each load and
// each click on that box.
void TfrmInventarioFisico::showState()
{
    const StocktakeHeader& h = m_model->review()->header;
    const bool any = m_number > 0;
    const bool open = any && !h.closed;
    // A closed count always shows its differences and the choice it was closed with. This has to
    // come before the box is read below, or the columns would follow its former state.
    if (h.closed) {
        m_ui->chkDifferenze->setChecked(true);
        (h.uncountedToZero ? m_ui->optZero : m_ui->optInvariati)->setChecked(true);
    }
    const bool differences = m_ui->chkDifferenze->isChecked();
    // While the box is unticked the expected stock is hidden along with the differences, and only
    // the count column shows figures.
    for (const int column : {StocktakeTableModel::Attesi, StocktakeTableModel::Differenza, StocktakeTableModel::Valore})
        m_ui->grdConteggio->setColumnHidden(column, !differences);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->txtScansione, m_ui->txtQuantita, m_ui->optInvariati,
                                                      m_ui->optZero, m_ui->btnConferma})
        w->setEnabled(open);
    m_ui->chkDifferenze->setEnabled(open);
    m_ui->btnFogli->setEnabled(any);
    m_ui->chkGiacenzaFogli->setEnabled(open);
    m_ui->btnVerbale->setEnabled(any && h.closed);
    m_ui->btnAggiorna->setEnabled(any);
    showFigures();
}

// Refreshes the two lines of text from the model's review. It runs on every dataChanged, so it
// sees totals that the model has already settled.
void TfrmInventarioFisico::showFigures()
{
    const StocktakeReview& review = *m_model->review();
    const StocktakeHeader& h = review.header;
    // With no count the review is an empty one, whose header has nothing to show.
    if (m_number == 0) {
        m_ui->lblStato->setText(QStringLiteral("Nessun conteggio: \"Nuovo conteggio...\" ne apre uno."));
        m_ui->lblTotali->clear();
        return;
    }
    const int counted = static_cast<int>(review.lines.size()) - review.uncounted;
    QString state = QStringLiteral("Giacenze al %1 — %2 — %3 schede, %4 contate")
                        .arg(moment(h.when), h.filter.text())
                        .arg(review.lines.size())
                        .arg(counted);
    state += h.closed ? QStringLiteral(" — confermato il %1 da %2").arg(moment(h.closedAt), h.closedBy)
                      : QStringLiteral(" — aperto");
    m_ui->lblStato->setText(state);
    if (m_ui->chkDifferenze->isChecked())
        m_ui->lblTotali->setText(
            QStringLiteral("Differenze: positive %1, negative %2, saldo %3 — %4 schede con differenza, %5 non contate")
                .arg(euro(review.positiveValue), euro(review.negativeValue),
                     euro(review.positiveValue + review.negativeValue))
                .arg(review.differing)
                .arg(review.uncounted));
    else
        m_ui->lblTotali->setText(QStringLiteral("Contate %1 schede su %2.").arg(counted).arg(review.lines.size()));
}

void TfrmInventarioFisico::btnNuovoClick()
{
    const QDateTime now = m_ctx.clock ? m_ctx.clock->now() : QDateTime::currentDateTime();
    const std::optional<TfrmNuovoConteggio::Request> request = TfrmNuovoConteggio::Chiedi(now, this);
    if (!request)
        return;
    // Filled in from within the work, and read only after guarded has returned true.
    Stocktakes::Created created;
    if (!guarded([&] { created = Stocktakes(writer()).create(request->when, request->description, request->filter); }))
        return;
    if (created.elsewhere > 0)
        m_ctx.messages->information(this, QStringLiteral("Nuovo conteggio"),
                                    QStringLiteral("Il conteggio n. %1 comprende %2 schede. Altre %3 schede sono già "
                                                   "in un conteggio aperto e restano escluse.")
                                        .arg(created.number)
                                        .arg(created.cards)
                                        .arg(created.elsewhere));
    // Guarded separately from the creation: the count already exists by now, and a failure here
    // concerns only reading it back.
    guarded([&] { loadList(created.number); });
    m_ui->txtScansione->setFocus();
}

// Reads the count again, which brings in figures entered from other workstations since the last
// load.
void TfrmInventarioFisico::btnAggiornaClick()
{
    guarded([&] { loadCount(); });
}

void TfrmInventarioFisico::cboConteggioChange(int index)
{
    // The number was stored with the entry by loadList, so the text of the entry is free to
    // change.
    m_number = index < 0 ? 0 : m_ui->cboConteggio->itemData(index).toInt();
    guarded([&] { loadCount(); });
}

// Records a quantity for a card and returns its count afterwards, or nothing if the work failed,
// in which case the table stays as it was. A first count is stored without questions. For a
// repeated one the count's rule decides: with 5 already there, entering 3 gives 8 when adding and
// 3 when replacing.
std::optional<std::int64_t> TfrmInventarioFisico::enter(int position, std::int64_t quantity)
{
    std::optional<std::int64_t> counted;
    guarded([&] {
        Stocktakes counts(writer());
        bool add = false;
        // Asked of the ledger and not of the grid, so a count made at another workstation since
        // the last load is noticed too.
        if (const std::optional<std::int64_t> before = counts.counted(m_number, position)) {
            RepeatedCount repeated = counts.header(m_number).repeated;
            if (repeated == RepeatedCount::Unasked) {
                const bool sum = m_ctx.messages->confirm(
                    this, QStringLiteral("Scheda già contata"),
                    QStringLiteral(
                        "Questa scheda è già stata contata: %1.\n\nSommare la nuova quantità a quella già "
                        "contata?\n\nSì: si somma (lo stesso articolo trovato in più punti).\nNo: la nuova "
                        "quantità sostituisce quella contata.\n\nLa scelta vale per tutto il conteggio n. %2.")
                        .arg(*before)
                        .arg(m_number));
                repeated = sum ? RepeatedCount::Add : RepeatedCount::Replace;
                // The answer is stored with the count, so the question comes up only until it has
                // been answered once.
                counts.setRepeated(m_number, repeated);
            }
            add = repeated == RepeatedCount::Add;
        }
        counted = counts.record(m_number, position, quantity, add);
    });
    return counted;
}

// Looks for the scanned description and leads on to the quantity. One card found moves the focus
// to the quantity box; several leave the choice of row to the user.
void TfrmInventarioFisico::txtScansioneEnter()
{
    const QString scanned = m_ui->txtScansione->text();
    if (TrimBlanks(scanned).isEmpty() || m_number == 0)
        return;
    std::vector<int> rows;
    guarded([&] {
        for (const int position : TrovaPerDescrizione(m_ctx.programFolder, scanned)) {
            // The search gives positions of cards whether or not they belong to this count; those
            // without a row in it are passed over.
            if (const int row = m_model->rowOf(position); row >= 0)
                rows.push_back(row);
        }
    });
    // Ready for the next scan, whatever this one found.
    m_ui->txtScansione->clear();
    // Forgotten before the outcome is known, so that a failed or ambiguous scan cannot leave the
    // next quantity going to the card scanned before.
    m_scannedRow = -1;
    if (rows.empty()) {
        m_ui->lblEsitoScansione->clear();
        m_ctx.messages->warning(this, QStringLiteral("Scheda non trovata"),
                                QStringLiteral("Nessuna scheda di questo conteggio ha la descrizione letta."));
        return;
    }
    const QModelIndex first = m_model->index(rows.front(), StocktakeTableModel::Contati);
    m_ui->grdConteggio->setCurrentIndex(first);
    m_ui->grdConteggio->scrollTo(first);
    // With several cards m_scannedRow stays -1, so the quantity box would refuse an entry; the
    // figure is typed in the grid on the chosen row.
    if (rows.size() > 1) {
        m_ui->lblEsitoScansione->setText(QStringLiteral("%1 schede hanno questa descrizione: scegliere la riga e "
                                                        "scrivere la quantità.")
                                             .arg(rows.size()));
        m_ui->grdConteggio->setFocus();
        return;
    }
    m_scannedRow = rows.front();
    const StocktakeLine& line = m_model->review()->lines[static_cast<std::size_t>(m_scannedRow)];
    m_ui->lblEsitoScansione->setText(
        QStringLiteral("%1 — %2").arg(line.code, line.counted ? QStringLiteral("contati finora %1").arg(*line.counted)
                                                              : QStringLiteral("non ancora contata")));
    m_ui->txtQuantita->setFocus();
    m_ui->txtQuantita->selectAll();
}

void TfrmInventarioFisico::txtQuantitaEnter()
{
    if (m_scannedRow < 0) {
        m_ctx.messages->warning(this, QStringLiteral("Scansione mancante"),
                                QStringLiteral("Attenzione: prima leggere l'etichetta dell'articolo nella casella "
                                               "Scansione (F2)."));
        m_ui->txtScansione->setFocus();
        return;
    }
    const QString typed = m_ui->txtQuantita->text();
    // Goes the same way as typing in the grid, so the checks and the question about a repeated
    // count are the same.
    if (!m_model->setData(m_model->index(m_scannedRow, StocktakeTableModel::Contati), typed))
        return; // said; the quantity stays to be corrected
    // Read after the entry, so the label shows the card's count as it now stands and not the
    // figure typed: 8 when 3 was added to 5.
    const StocktakeLine& line = m_model->review()->lines[static_cast<std::size_t>(m_scannedRow)];
    m_ui->lblEsitoScansione->setText(QStringLiteral("%1 — contati %2").arg(line.code).arg(line.counted.value_or(0)));
    // One scan serves one quantity: pressing Enter again asks for a new scan instead of entering
    // the figure twice.
    m_scannedRow = -1;
    m_ui->txtQuantita->clear();
    m_ui->txtScansione->setFocus();
}

void TfrmInventarioFisico::chkDifferenzeClick()
{
    showState();
}

void TfrmInventarioFisico::optNonContatiClick()
{
    // Works only on the review in memory; the choice reaches the ledger when the count is
    // confirmed. The totals follow through dataChanged.
    m_model->setUncountedToZero(m_ui->optZero->isChecked());
}

void TfrmInventarioFisico::btnFogliClick()
{
    if (!m_ctx.reports || m_number == 0)
        return;
    // A copy, because the model changes its review in place at each entry and the pages are drawn
    // from the job later; all of them must show the same figures.
    auto review = std::make_shared<const StocktakeReview>(*m_model->review());
    const StocktakePrint print = StocktakeSheets(review, m_ui->chkGiacenzaFogli->isChecked(),
                                                 m_ctx.clock ? m_ctx.clock->now() : QDateTime::currentDateTime());
    m_ctx.reports->preview(this, print.title, StocktakePageLayout(), print.job);
}

void TfrmInventarioFisico::btnConfermaClick()
{
    // The figures of every workstation, as they stand now.
    if (!guarded([&] { loadCount(); }))
        return;
    // Used only up to the question. Both reloads further down put another review into the model.
    const StocktakeReview& review = *m_model->review();
    QString text = QStringLiteral("Confermare l'inventario fisico n. %1?\n\n").arg(m_number);
    text += review.differing == 0
                ? QStringLiteral("Nessuna giacenza cambia: ogni scheda contata corrisponde alla giacenza.")
                : QStringLiteral("Saranno registrate %1 rettifiche inventariali datate %2: differenze positive %3, "
                                 "negative %4.")
                      .arg(review.differing)
                      .arg(moment(review.header.when), euro(review.positiveValue), euro(review.negativeValue));
    // Uncounted cards are mentioned together with what happens to them, as the choice between zero
    // and unchanged decides which adjustments are made.
    if (review.uncounted > 0)
        text +=
            QStringLiteral("\nSchede non contate: %1, %2.")
                .arg(review.uncounted)
                .arg(review.uncountedToZero ? QStringLiteral("portate a zero") : QStringLiteral("lasciate invariate"));
    text += QStringLiteral("\n\nDopo la conferma il conteggio è chiuso e non si può più modificare.");
    if (!m_ctx.messages->confirm(this, QStringLiteral("Conferma inventario"), text))
        return;
    StocktakeReview done;
    // The same option that loadCount read for the figures in the question, so what is closed
    // follows the choice the user was shown.
    const bool zero = m_ui->optZero->isChecked();
    bool closed = false;
    {
        WaitCursor wait;
        // Returns the review as it was closed. The closing message takes its number of adjustments
        // from that, not from the figures shown before the question.
        closed = guarded([&] { done = Stocktakes(writer()).close(m_number, zero); });
    }
    if (!closed) {
        // Nothing was confirmed, so the grid is brought back to what the ledger holds.
        guarded([&] { loadCount(); });
        return;
    }
    m_ctx.messages->information(this, QStringLiteral("Inventario confermato"),
                                QStringLiteral("L'inventario fisico n. %1 è confermato: %2 rettifiche inventariali "
                                               "registrate. \"Stampa verbale\" ne stampa il verbale.")
                                    .arg(m_number)
                                    .arg(done.differing));
    // Selected by number, since 0 would move on to the next open count; the list is filled again
    // so that the entry reads "(chiuso)" and the record can be printed.
    guarded([&] { loadList(m_number); });
}

void TfrmInventarioFisico::btnVerbaleClick()
{
    // The record exists only for a closed count; the button is disabled otherwise and the
    // condition is checked again here.
    if (!m_ctx.reports || m_number == 0 || !m_model->review()->header.closed)
        return;
    auto review = std::make_shared<const StocktakeReview>(*m_model->review());
    const StocktakePrint print =
        StocktakeRecord(review, m_ctx.clock ? m_ctx.clock->now() : QDateTime::currentDateTime());
    m_ctx.reports->preview(this, print.title, StocktakePageLayout(), print.job);
}

void TfrmInventarioFisico::btnEsciClick()
{
    close();
}
