#pragma once
#include "views/cardlines.h"
#include "views/cardlistwindow.h"

#include <functional>
#include <memory>
#include <vector>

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

    // Shows the results panel listing the cards at these positions, as after a search (the
    // cards a scan in the register found, for the user to pick one). An archive failure gets
    // the search's message.
    void MostraSchede(const std::vector<int>& positions);

public slots:
    void cmdTrovaClick();
    void cmdIndietroClick();

private:
    // The list comes from a search, not from the opening; "Aggiorna" lists its cards again.
    void fillList() override;
    void refreshList() override;
    CardListPrint printOut() const override;
    // Back to the criteria panel with an empty list; the criteria keep their text.
    void showCriteria();
    // The buttons that act on the list of cards found: usable only while it is shown.
    void enableListButtons(bool enabled);
    // Lists the lines on the results panel; false, with the message shown, when the archive
    // cannot be read.
    bool showResults(const std::function<CardLines()>& lines);

    std::unique_ptr<Ui::TfrmTrovaMagazzino> m_ui;
    std::array<QLineEdit*, 9> m_criteria{};
};
