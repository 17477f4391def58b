#pragma once
#include "archive/cardchange.h"

#include <QDialog>
#include <vector>

class QRadioButton;

// Lists the fields of a card that another workstation changed while the user changed them too:
// for each, the value in the archive and the user's, and which to keep. "Salva" saves with the
// choices, "Annulla" (or Esc) saves nothing.
class TfrmConflitti : public QDialog
{
    Q_OBJECT
public:
    TfrmConflitti(const std::vector<FieldConflict>& conflicts, QWidget* parent = nullptr);

    // After "Salva": for each conflict, whether the user's value is kept.
    std::vector<bool> keepMine() const;

private:
    std::vector<QRadioButton*> m_mine;
};

// Shows the dialog modally; the choices, nothing when the user cancels.
std::optional<std::vector<bool>> ChooseConflicts(const std::vector<FieldConflict>& conflicts, QWidget* owner);
