/*
 * Lists the backups of the configured folder, previews one read-only and restores one over the
 * present data. The rows of the list, m_files and m_manifests run in parallel: listBackups
 * rebuilds all three, and chosen gives the index used for each. A preview is unpacked into a
 * temporary folder and loaded from there, away from the program folder. Long work goes through
 * RunWithProgress and leaves an error text that is reported once it has returned.
 */
#include "app/tfrmripristino.h"
#include "ui_tfrmripristino.h"

#include "backup/backuperror.h"
#include "backup/restorebackup.h"
#include "backup/zipreader.h"
#include "platform/appcontext.h"
#include "platform/backgroundwork.h"
#include "platform/dialogwindow.h"
#include "platform/messages.h"
#include "platform/programfolder.h"
#include "views/articletablemodel.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Ripristina da backup");

// Seconds are included, so two backups made within the same minute can be told apart.
QString dateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

TfrmRipristino::TfrmRipristino(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmRipristino>()),
      m_cards(std::make_unique<ArticleTableModel>())
{
    m_ui->setupUi(this);
    SetUpFixedDialog(this);
    // The view does not take ownership of the model; m_cards keeps it for the life of the window.
    m_ui->grdAnteprima->setModel(m_cards.get());
    m_ui->grdAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->grdAnteprima->setWordWrap(false);
    const int widths[] = {160, 80, 90, 100};
    for (int column = 0; column < 4; ++column)
        m_ui->lstBackup->setColumnWidth(column, widths[column]);
    connect(m_ui->btnAnteprima, &QPushButton::clicked, this, &TfrmRipristino::btnAnteprimaClick);
    connect(m_ui->btnRipristina, &QPushButton::clicked, this, &TfrmRipristino::btnRipristinaClick);
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, &TfrmRipristino::btnChiudiClick);
    connect(m_ui->lstBackup, &QTreeWidget::itemSelectionChanged, this, &TfrmRipristino::lstBackupSelectionChanged);
    // Comes after the connections and ends by setting the buttons for the row it selects.
    listBackups();
}

TfrmRipristino::~TfrmRipristino() = default;

void TfrmRipristino::listBackups()
{
    const BackupSettings settings = ReadBackupSettings(m_ctx.programFolder);
    m_ui->lblCartella->setText(
        QStringLiteral("Backup nella cartella %1").arg(QDir::toNativeSeparators(settings.folder)));
    m_files = FindBackups(settings.folder);
    std::reverse(m_files.begin(), m_files.end()); // newest first
    m_manifests.clear();
    m_ui->lstBackup->clear();
    for (const BackupFile& file : m_files) {
        // The constructor adds the item to the list, which owns it and deletes it at the next
        // clear.
        auto* item = new QTreeWidgetItem(m_ui->lstBackup);
        item->setText(0, dateText(file.when));
        item->setText(3, BackupSizeText(file.size));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // Each file has its own try, so one unreadable backup stays in the list with its reason
        // and the others are still read.
        try {
            const BackupReader reader(file.path);
            const BackupManifest& manifest = reader.manifest();
            item->setText(1, QString::number(manifest.cards));
            item->setText(2, QString::number(manifest.movements));
            QString note = manifest.note;
            // A note "prova" becomes "prova; con i documenti"; an empty one becomes just "con i
            // documenti".
            if (manifest.hasDocuments())
                note = (note.isEmpty() ? QString() : note + QStringLiteral("; ")) + QStringLiteral("con i documenti");
            item->setText(4, note);
            // Last in the block on purpose: had it come before a step that throws, the handler
            // would add a second entry for the same row. With three files and the second
            // unreadable, the entries are manifest, nothing, manifest.
            m_manifests.push_back(manifest);
        } catch (const BackupError& error) {
            item->setText(4, QStringLiteral("Illeggibile: ") + error.reason());
            item->setToolTip(4, error.reason());
            m_manifests.push_back(std::nullopt);
        }
    }
    if (m_files.empty())
        m_ui->lblAnteprima->setText(QStringLiteral("Nessun backup in questa cartella."));
    if (!m_files.empty())
        m_ui->lstBackup->setCurrentItem(m_ui->lstBackup->topLevelItem(0));
    // With no files there is no selection to signal, so this call is what disables the buttons.
    lstBackupSelectionChanged();
}

// The index of the selected row, or -1. The current item alone is not enough: clearing the list
// can signal a change of selection while m_manifests is already empty, and -1 then keeps the
// handler from indexing it.
int TfrmRipristino::chosen() const
{
    QTreeWidgetItem* item = m_ui->lstBackup->currentItem();
    return item && item->isSelected() ? m_ui->lstBackup->indexOfTopLevelItem(item) : -1;
}

void TfrmRipristino::lstBackupSelectionChanged()
{
    const int row = chosen();
    // The range is tested first, so the manifest is looked up only for a real row; an unreadable
    // backup can be neither previewed nor restored.
    const bool readable = row >= 0 && m_manifests[static_cast<std::size_t>(row)].has_value();
    m_ui->btnAnteprima->setEnabled(readable);
    m_ui->btnRipristina->setEnabled(readable);
}

void TfrmRipristino::btnAnteprimaClick()
{
    const int row = chosen();
    if (row < 0)
        return;
    const BackupFile file = m_files[static_cast<std::size_t>(row)];
    // Held locally until the load has succeeded. On failure this folder is removed on return, and
    // the earlier preview stays on screen with its own folder.
    auto preview = std::make_unique<QTemporaryDir>();
    ArticleTable table;
    QString failure;
    RunWithProgress(this, QStringLiteral(" Anteprima"), QStringLiteral("Lettura del backup…"),
                    [&](const WorkProgress&) {
                        // The error becomes text inside the work function, so no BackupError has
                        // to pass through RunWithProgress. An empty text afterwards means success.
                        try {
                            OpenBackupCopy(file.path, preview->path());
                            if (!table.load(WithTrailingSeparator(preview->path()), &failure))
                                failure = QStringLiteral("l'archivio del backup non si legge: ") + failure;
                        } catch (const BackupError& error) {
                            failure = error.reason();
                        }
                    });
    if (!failure.isEmpty()) {
        m_ctx.messages->warning(this, kCaption, QStringLiteral("Il backup non si può leggere:\n\n%1").arg(failure));
        return;
    }
    // The grid gets the new table before m_preview is replaced, because that assignment deletes
    // the folder of the previous preview.
    m_cards->setTable(std::move(table));
    m_preview = std::move(preview);
    m_ui->lblAnteprima->setText(QStringLiteral("Schede del backup del %1 (sola lettura): %2")
                                    .arg(dateText(file.when))
                                    .arg(m_cards->rowCount()));
}

void TfrmRipristino::btnRipristinaClick()
{
    const int row = chosen();
    // Also guards the dereference of the manifest below, which has no value for an unreadable
    // backup.
    if (row < 0 || !m_manifests[static_cast<std::size_t>(row)])
        return;
    const BackupFile file = m_files[static_cast<std::size_t>(row)];
    // A reference into m_manifests, which listBackups empties; it must not be used after the call
    // at the end of this method.
    const BackupManifest& manifest = *m_manifests[static_cast<std::size_t>(row)];
    // Nothing has been touched up to here, so a refusal leaves both the data and the presence on
    // the folder as they were.
    if (!m_ctx.messages->confirm(this, kCaption,
                                 QStringLiteral("Ripristinare il backup del %1 (%2 schede, %3 movimenti)?\n\n"
                                                "I dati attuali vengono prima messi da parte in un backup, dal quale "
                                                "si possono ripristinare a loro volta.")
                                     .arg(dateText(file.when))
                                     .arg(manifest.cards)
                                     .arg(manifest.movements)))
        return;

    // Read again now rather than kept from the listing, so the restore works with the settings in
    // force at this moment.
    const BackupSettings settings = ReadBackupSettings(m_ctx.programFolder);
    RestoreOutcome outcome;
    QString failure;
    // This copy's own presence on the folder would stand in the restore's way.
    if (m_ctx.presence)
        m_ctx.presence(false);
    RunWithProgress(this, QStringLiteral(" Ripristino"), QStringLiteral("Ripristino del backup in corso…"),
                    [&](const WorkProgress&) {
                        try {
                            outcome = RestoreBackup(
                                {file.path, m_ctx.programFolder, settings.folder, settings.folderIsDefault, false});
                        } catch (const BackupError& error) {
                            failure = error.reason();
                        }
                    });
    // Taken back before the outcome is looked at, so a failed restore does not leave the folder
    // without this copy's presence. Catching BackupError in the work function is what lets such a
    // failure reach this line.
    if (m_ctx.presence)
        m_ctx.presence(true);
    if (!failure.isEmpty()) {
        m_ctx.messages->warning(this, kCaption,
                                QStringLiteral("Il backup non è stato ripristinato:\n\n%1").arg(failure));
        return;
    }
    QString text = QStringLiteral("Il backup del %1 è stato ripristinato.").arg(dateText(file.when));
    // An empty path means no former data were set aside, and the message then leaves that sentence
    // out.
    if (!outcome.setAside.isEmpty())
        text +=
            QStringLiteral("\n\nI dati di prima sono nel backup %1.").arg(QDir::toNativeSeparators(outcome.setAside));
    m_ctx.messages->information(this, kCaption, text);
    // The data set aside may have become a new backup in the list. The rebuilt list selects its
    // newest row, which need not be the one just restored.
    listBackups();
}

void TfrmRipristino::btnChiudiClick()
{
    close();
}
