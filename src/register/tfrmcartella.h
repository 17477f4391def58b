#pragma once
#include <QDialog>
#include <memory>

struct AppContext;
namespace Ui {
class TfrmCartella;
}

// Opens the documents folder of a saved card, creating it (and the folder that holds all
// card folders) on first use.
class TfrmCartella : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCartella(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmCartella() override;

    // Which archive the card belongs to ("articoli") and the card's position, as text.
    void setScheda(const QString& database, const QString& posizione);

public slots:
    void cmdApriClick();
    void btnChiudiClick();

private:
    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmCartella> m_ui;
};

// The register's folder button: a card not yet saved has no folder and gets a warning;
// otherwise the dialog is created for this card, shown modally and destroyed.
void ApriCartellaAssociata(AppContext& ctx, const QString& posizione, QWidget* owner);
