/*
 * Shows what a CSV import would do and, on request, carries it out. makePlan reads the file into
 * an ImportPlan and showPlan fills the dialog from it; changing the update choice plans again.
 * btnImportaClick hands that same stored plan to ApplyImport, so what is written is what the
 * preview described. The outcome decides whether the dialog stays open, plans again or closes.
 * Both long steps run under a progress window whose step result can stop them.
 */
#include "transfer/tfrmimportacsv.h"
#include "ui_tfrmimportacsv.h"

#include "platform/appcontext.h"
#include "platform/counttext.h"
#include "platform/dialogwindow.h"
#include "platform/messages.h"
#include "platform/progresswindow.h"
#include "transfer/importproblemmodel.h"
#include "transfer/importwriter.h"

#include <QFileInfo>
#include <QHeaderView>
#include <algorithm>

namespace {

void SetUpGrid(QTableView* grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setStyleSheet(QStringLiteral("QTableView { background-color: #FFFFFF; gridline-color: #D5DCE6; }"
                                       "QHeaderView::section { background-color: #E4E4E4; color: #1B2533; border: none;"
                                       " border-right: 1px solid #C8C8C8; border-bottom: 1px solid #C8C8C8;"
                                       " padding: 0 4px; }"));
}

} // namespace

TfrmImportaCsv::TfrmImportaCsv(AppContext& ctx, const QString& csvPath, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmImportaCsv>()), m_path(csvPath)
{
    m_ui->setupUi(this);
    SetUpFixedDialog(this);
    m_problems = new ImportProblemModel(this);
    SetUpGrid(m_ui->grdColonne);
    SetUpGrid(m_ui->grdProblemi);
    m_ui->grdColonne->setColumnCount(2);
    m_ui->grdColonne->setHorizontalHeaderLabels(
        {QStringLiteral("Colonna del file"), QStringLiteral("Campo della scheda")});
    m_ui->grdColonne->horizontalHeader()->setStretchLastSection(true);
    m_ui->grdColonne->setColumnWidth(0, 300);
    // The model goes in before the widths are set: without its columns the header has no sections
    // to size.
    m_ui->grdProblemi->setModel(m_problems);
    m_ui->grdProblemi->setColumnWidth(0, 60);
    m_ui->grdProblemi->setColumnWidth(1, 190);
    m_ui->grdProblemi->horizontalHeader()->setStretchLastSection(true);

    // Connected to clicked, which setChecked does not emit: when makePlan puts the box back after
    // a stop, no further plan starts.
    connect(m_ui->chkAggiorna, &QCheckBox::clicked, this, &TfrmImportaCsv::chkAggiornaClick);
    connect(m_ui->btnImporta, &QPushButton::clicked, this, &TfrmImportaCsv::btnImportaClick);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Planning runs inside the constructor, so planned() and error() can be asked before the
    // dialog is shown. This first run uses the default progress delay, as setProgressDelay can
    // only be called afterwards.
    makePlan();
}

// Defined here because destroying m_ui needs the complete Ui class, which the header only
// declares.
TfrmImportaCsv::~TfrmImportaCsv() = default;

void TfrmImportaCsv::makePlan()
{
    // Filled apart from m_plan, so a stopped run cannot spoil the plan behind the preview on show.
    ImportPlan plan;
    QString error;
    bool planned;
    {
        // Before the preview is first shown, the progress stands over the window that opened it.
        ProgressWindow progress(isVisible() ? this : parentWidget(), QStringLiteral("Anteprima dell'importazione"),
                                QStringLiteral("Lettura del file %1…").arg(QFileInfo(m_path).fileName()),
                                m_progressDelay);
        planned = PlanImport(m_path, m_ctx.programFolder, m_ui->chkAggiorna->isChecked(), plan, &error,
                             [&](qint64 done, qint64 total) { return progress.step(done, total); });
    }
    // Before the dialog is visible there is no preview to keep: a stopped first plan is stored
    // like any other, and the caller finds it in plan().cancelled.
    if (plan.cancelled && isVisible()) {
        // The preview on show stays, with the choice it was made with.
        m_ui->chkAggiorna->setChecked(m_plan.update);
        return;
    }
    m_plan = std::move(plan);
    m_error = error;
    m_planned = planned;
    showPlan();
}

void TfrmImportaCsv::showPlan()
{
    // Both texts go in one arg call, which replaces the markers in a single pass: a file name
    // containing "%2" is not taken for a marker.
    m_ui->lblFile->setText(
        QStringLiteral("File: %1   ·   %2")
            .arg(QFileInfo(m_path).fileName(), m_planned ? DescribeFormat(m_plan.format) : QString()));
    QString summary = QStringLiteral("%1: %2 da aggiungere")
                          .arg(CountText(m_plan.rows, "riga di dati", "righe di dati"), CardCountText(m_plan.toAppend));
    if (m_plan.update)
        summary += QStringLiteral(", %1 da aggiornare").arg(m_plan.toUpdate);
    summary += QStringLiteral(", %1.").arg(CountText(m_plan.dropped, "riga non importata", "righe non importate"));
    m_ui->lblRiepilogo->setText(summary);

    const auto columns = static_cast<int>(m_plan.columns.size());
    // Rows for the missing columns follow those of the file: with 5 columns and 2 missing ones
    // there are 7 rows, the missing ones at 5 and 6.
    m_ui->grdColonne->setRowCount(columns + static_cast<int>(m_plan.missingColumns.size()));
    for (int r = 0; r < static_cast<int>(m_plan.columns.size()); ++r) {
        const ImportColumn& column = m_plan.columns[static_cast<std::size_t>(r)];
        auto* title = new QTableWidgetItem(QStringLiteral("%1. %2").arg(r + 1).arg(
            column.title.isEmpty() ? QStringLiteral("(senza titolo)") : column.title));
        QString target;
        if (!column.field)
            target = QStringLiteral("ignorata: non è un campo della scheda");
        else if (column.duplicate)
            target = QStringLiteral("ignorata: %1 è già in un'altra colonna").arg(FieldName(*column.field));
        else
            target = FieldName(*column.field);
        auto* field = new QTableWidgetItem(target);
        // Grey marks the columns whose content is not imported, either without a field or
        // repeating one already taken.
        if (!column.field || column.duplicate) {
            for (QTableWidgetItem* item : {title, field})
                item->setForeground(QColor(0x8A, 0x94, 0xA6));
        }
        // The grid takes ownership of the items, and setting new ones on a later plan deletes
        // those they replace.
        m_ui->grdColonne->setItem(r, 0, title);
        m_ui->grdColonne->setItem(r, 1, field);
    }
    // After the file's columns, in red, those the register needs to save the cards.
    for (std::size_t m = 0; m < m_plan.missingColumns.size(); ++m) {
        const MissingColumn& missing = m_plan.missingColumns[m];
        auto* title = new QTableWidgetItem(QStringLiteral("manca: %1").arg(FieldName(missing.field)));
        auto* field = new QTableWidgetItem(MissingColumnEffect(missing));
        for (QTableWidgetItem* item : {title, field})
            item->setForeground(QColor(0xB0, 0x1E, 0x1E));
        m_ui->grdColonne->setItem(columns + static_cast<int>(m), 0, title);
        m_ui->grdColonne->setItem(columns + static_cast<int>(m), 1, field);
    }

    // A row not imported may have several problems: the red lines are counted as rows.
    const auto warnings = std::count_if(m_plan.problems.begin(), m_plan.problems.end(),
                                        [](const ImportProblem& p) { return !p.dropsRow; }) +
                          static_cast<qint64>(m_plan.unlistedWarnings);
    // Missing columns are tested first: without row problems the list is empty in both cases, and
    // the text must not then promise that every row will be imported.
    QString problems = m_plan.problems.empty() && !m_plan.missingColumns.empty()
                           ? QStringLiteral("Nessun problema riga per riga, ma al file mancano colonne che il "
                                            "registro chiede per salvare le schede (in rosso tra le colonne).")
                       : m_plan.problems.empty()
                           ? QStringLiteral("Nessun problema: ogni riga sarà importata com'è.")
                           : QStringLiteral("Problemi riga per riga: %1 (in rosso), %2 (in giallo)")
                                 .arg(CountText(m_plan.dropped, "riga non importata", "righe non importate"),
                                      CountText(static_cast<int>(warnings), "avviso", "avvisi"));
    m_ui->lblProblemi->setText(problems);
    m_problems->setProblems(m_plan.problems, ImportUnlistedLine(m_plan).trimmed());
    // A failed plan, or one that neither adds nor updates a card, leaves nothing to import.
    m_ui->btnImporta->setEnabled(m_planned && m_plan.toAppend + m_plan.toUpdate > 0);
}

void TfrmImportaCsv::chkAggiornaClick()
{
    makePlan();
}

void TfrmImportaCsv::btnImportaClick()
{
    ImportResult result;
    bool imported;
    {
        // The inner block destroys the progress window before any message is shown.
        ProgressWindow progress(this, QStringLiteral("Importazione articoli"),
                                QStringLiteral("Importazione delle schede in archivio…"), m_progressDelay);
        imported = ApplyImport(m_plan, m_ctx.programFolder, result,
                               [&](qint64 done, qint64 total) { return progress.step(done, total); });
    }
    // Only a stop that was fully undone counts as a plain cancellation. The dialog stays open with
    // its plan, so the import can be started again; a stop that could not be undone falls through
    // to the warning below.
    if (result.cancelled && result.undone) {
        m_ctx.messages->information(this, QStringLiteral("Importazione annullata"), ImportSummary(result));
        return;
    }
    // With rows left written the archive no longer matches the preview, so the dialog closes.
    // After an undone failure it stays open, and plans again only when cards changed elsewhere.
    if (!imported) {
        m_ctx.messages->warning(this, QStringLiteral("Importazione non riuscita"), ImportSummary(result));
        if (!result.undone)
            reject();
        else if (result.changedElsewhere)
            makePlan(); // the preview of the cards as they are now
        return;
    }
    m_ctx.messages->information(this, QStringLiteral("Importazione completata"), ImportSummary(result));
    accept();
}
