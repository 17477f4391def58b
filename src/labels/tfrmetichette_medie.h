#pragma once
#include <QPixmap>
#include <QWidget>
#include <array>
#include <memory>

struct AppContext;
class QLineEdit;
namespace Ui {
class TfrmEtichette_Medie;
}

// The A4 label sheet application: the label editor (six lines, the description and its QR
// symbol) and the print of sheets of twelve identical labels through the preview.
class TfrmEtichette_Medie : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmEtichette_Medie(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmEtichette_Medie() override;

    // Used by the label import: replaces the six lines and the description, each trimmed of
    // blanks, and shows the description's symbol.
    void CompilaEtichetta(const std::array<QString, 6>& righe, const QString& descrizione);

public slots:
    void btnEsciClick();
    void btnCreaQRClick();
    void btnCancellaClick();
    void btnGuidaClick();
    void btnImportaClick();
    void btnStampaClick();
    void btnCalibrazioneClick();

protected:
    void showEvent(QShowEvent* event) override;     // FormShow
    void resizeEvent(QResizeEvent* event) override; // FormResize
    void closeEvent(QCloseEvent* event) override;   // FormClose
    void paintEvent(QPaintEvent* event) override;

private:
    void svuotaEditor();
    std::array<QLineEdit*, 6> righe() const;

    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmEtichette_Medie> m_ui;
    QPixmap m_sfondo;
};
