#pragma once
#include "backup/backupfiles.h"
#include "backup/backupmanifest.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

struct AppContext;
class ArticleTableModel;
class QTemporaryDir;
namespace Ui {
class TfrmRipristino;
}

// "Ripristina da backup": the backups of the backup folder with their date, cards, movements and
// size; the cards of the chosen one in a read-only table; its restore, after a confirmation.
class TfrmRipristino : public QDialog
{
    Q_OBJECT
public:
    TfrmRipristino(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmRipristino() override;

public slots:
    void btnAnteprimaClick();
    void btnRipristinaClick();
    void btnChiudiClick();
    void lstBackupSelectionChanged();

private:
    void listBackups();
    // The row chosen in the list; -1 when none.
    int chosen() const;

    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmRipristino> m_ui;
    std::unique_ptr<ArticleTableModel> m_cards;
    std::unique_ptr<QTemporaryDir> m_preview;
    std::vector<BackupFile> m_files;
    std::vector<std::optional<BackupManifest>> m_manifests;
};
