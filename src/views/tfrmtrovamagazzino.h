#pragma once
#include "views/cardlistwindow.h"

#include <memory>

class QLineEdit;
namespace Ui {
class TfrmTrovaMagazzino;
}

// The multi-field search: up to nine criteria on the criteria panel, then the list of the cards
// that hold every one of them on the results panel. A line double-clicked loads its card into
// the register.
class TfrmTrovaMagazzino : public CardListWindow
{
    Q_OBJECT
public:
    explicit TfrmTrovaMagazzino(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmTrovaMagazzino() override;

    void done(int result) override; // FormClose

public slots:
    void cmdTrovaClick();
    void cmdIndietroClick();

private:
    void fillList() override {}
    CardListPrint printOut() const override;
    // Back to the criteria panel with an empty list; the criteria keep their text.
    void showCriteria();

    std::unique_ptr<Ui::TfrmTrovaMagazzino> ui;
    std::array<QLineEdit*, 9> m_criteria{};
};
