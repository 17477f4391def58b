#pragma once
#include "views/loadcard.h"
#include "views/printcardlist.h"

#include <QDialog>

struct AppContext;
class CardListPanel;
class ChangedElsewhereBar;
class QColor;

// A dialog that lists cards, one summary line each, built when it is shown: the find box and
// its "Trova" button, "Stampa", "Chiudi" and the double-click on a line. The windows built on
// it say which cards are listed, how the list prints and what a double-click does.
class CardListWindow : public QDialog
{
    Q_OBJECT
public:
    ~CardListWindow() override;

    // Where a double-clicked card goes: the register, when app opens the window.
    void setCardTarget(CardTarget target) { m_target = std::move(target); }

public slots:
    void cmdStampaClick();
    // "Stampa etichette", in the windows whose form has the button: a label per listed card.
    void cmdEtichetteClick();
    void lstRecordsDblClick(int position);
    void cmdEsciClick();

protected:
    CardListWindow(AppContext& ctx, QWidget* parent);

    // Called once the form is set up: wires lstRecords, txtTrova, cmdTrova02, cmdStampa and
    // cmdEsci. "Trova" remembers its last key per window class, from one opening to the next.
    void setUpList(const QColor& listColour, const QColor& findBoxColour);

    // Builds the list (FormShow).
    virtual void fillList() = 0;
    // Builds it again after another workstation changed the archive ("Aggiorna" of the bar).
    virtual void refreshList() { fillList(); }
    virtual CardListPrint printOut() const = 0;
    // The double-click; by default the card goes to the card target.
    virtual void takeCard(int position);
    // A warning about the list, said once the window has appeared with it.
    void warnOnceShown(const QString& caption, const QString& text);

    void showEvent(QShowEvent* event) override;

    AppContext& m_ctx;
    CardListPanel* m_panel = nullptr;
    CardTarget m_target;
    // Says when the archive changed after the list was read (see ChangedElsewhereBar).
    ChangedElsewhereBar* m_changes = nullptr;

private:
    // The last "Trova" key, when the program keeps no registry to remember it between openings.
    QString m_findKey;
};
