#pragma once
#include "labels/lottoetichette.h"

#include <QDialog>
#include <memory>
#include <vector>

struct AppContext;
namespace Ui {
class TfrmStampaEtichette;
}

// "Stampa etichette" for the cards of a list: one label per card, in the list's order, each
// repeated "Copie per articolo" times from the chosen start position, then the preview, from
// which the user prints. Cards without a description are counted in a notice.
class TfrmStampaEtichette : public QDialog
{
    Q_OBJECT
public:
    TfrmStampaEtichette(AppContext& ctx, std::vector<Etichetta> etichette, QWidget* parent = nullptr);
    ~TfrmStampaEtichette() override;

    // Reads the cards at the positions (1-based, in the list's order) and shows the dialog,
    // owned by parent, modally. An archive that cannot be read gets its message instead.
    static void StampaPerSchede(AppContext& ctx, QWidget* parent, const std::vector<int>& posizioni);

    // The labels as the boxes say now.
    LottoEtichette lotto() const;

public slots:
    void btnStampaClick();
    void btnAnnullaClick();

private:
    void aggiornaRiepilogo();

    AppContext& m_ctx;
    std::vector<Etichetta> m_etichette;
    std::unique_ptr<Ui::TfrmStampaEtichette> m_ui;
};
