#pragma once
#include "views/cardlistwindow.h"

#include <memory>

class TSchedaArticolo;
namespace Ui {
class TfrmImportaEtichetta;
}

// Picks an archive card that has a description and copies its description and six label lines
// into the label sheet window, whose QR symbol then shows the card's description.
class TfrmImportaEtichetta : public CardListWindow
{
    Q_OBJECT
public:
    explicit TfrmImportaEtichetta(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmImportaEtichetta() override;

private:
    void fillList() override;
    CardListPrint printOut() const override;
    void takeCard(int position) override;
    // Fills the label window's boxes and symbol from the card.
    void importCard(const TSchedaArticolo& card);

    std::unique_ptr<Ui::TfrmImportaEtichetta> m_ui;
};
