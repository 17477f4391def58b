#pragma once
#include <QDialog>
#include <memory>

struct AppContext;
class ChangedElsewhereBar;
class MovementTableModel;
namespace Ui {
class TfrmMovimenti;
}

// "Movimenti": the stock movements of one card, newest first, with the stock after each, the
// reason, the note and who made it; printable through the report preview and exportable as CSV.
class TfrmMovimenti : public QDialog
{
    Q_OBJECT
public:
    // Reads the card at position and its movements; throws ArchivioError or LedgerError.
    TfrmMovimenti(AppContext& ctx, int position, QWidget* parent = nullptr);
    ~TfrmMovimenti() override;

    // Opens the window for the card at position, owned by owner, shown modally and destroyed
    // on return; a failure to read is said in a message and no window opens.
    static void Mostra(AppContext& ctx, int position, QWidget* owner);

    // "Movimenti_Scheda_N.csv" in the program folder.
    static QString PercorsoEsportazione(const QString& programFolder, int position);

public slots:
    void cmdStampaClick();
    void cmdEsportaClick();
    // "Registra la differenza": the card's stock and its movements disagree; the difference
    // is recorded as a "Rettifica inventariale" with the cause typed beside the button.
    void cmdRettificaClick();
    void cmdEsciClick();

private:
    // Reads the card and its movements (again, after another workstation changed them); the
    // difference controls show only when they disagree.
    void load();

    AppContext& m_ctx;
    int m_position;
    QString m_card;
    std::unique_ptr<Ui::TfrmMovimenti> m_ui;
    MovementTableModel* m_model = nullptr;
    ChangedElsewhereBar* m_changes = nullptr;
};
