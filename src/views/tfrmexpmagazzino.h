#pragma once
#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

struct AppContext;
class ArticleTableModel;
class ChangedElsewhereBar;
class QModelIndex;
namespace Ui {
class TfrmExpMagazzino;
}

// The whole archive as a read-only table, filled when the window is shown: find a card by its
// code, remove rows (never cards) to make a custom list, print the main columns, export the
// table to the spreadsheet file. Created per use and destroyed on return.
class TfrmExpMagazzino : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExpMagazzino(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmExpMagazzino() override;

    const ArticleTableModel& model() const { return *m_model; }

    // Asks the user for the CSV file to import; empty when cancelled. A file dialog unless
    // replaced (tests answer it themselves).
    std::function<QString(QWidget* parent)> chooseImportFile;

public slots:
    void btnCercaClick();
    void cmdEliminaClick();
    void grdRecordsClick(const QModelIndex& index);
    void cmdStampaClick();
    void btnEtichetteClick();
    void cmdExcelClick();
    void btnImportaClick();
    void btnEsportaCsvClick();
    void cmdGuidaClick();
    void cmdEsciClick();

protected:
    void showEvent(QShowEvent* event) override; // FormShow
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTable();
    void setUpGrid();
    void setUpHints();
    void showInInfo(const QString& text);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmExpMagazzino> m_ui;
    ArticleTableModel* m_model = nullptr;
    bool m_clicked = false;
    ChangedElsewhereBar* m_changes = nullptr; // the archive changed after the table was read
    QHash<QObject*, QString> m_hints;         // the controls with a hint; others empty the status line
};
