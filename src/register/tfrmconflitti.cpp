/*
 * Lets the user settle, field by field, which value survives when two workstations changed the
 * same card. The constructor builds one group box per conflict with a pair of radio buttons and
 * remembers the "mine" button of each in m_mine. ChooseConflicts runs the dialog and, on
 * acceptance, turns those buttons into a vector of flags. The flags carry no field names: they
 * match the conflicts by index alone, so the order must stay the same from the input list to the
 * result.
 */
#include "register/tfrmconflitti.h"

#include "platform/dialogframe.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The field as the register's captions name it.
QString FieldCaption(Campo field)
{
    switch (field) {
    case Campo::Codice:
        return QStringLiteral("Codice");
    case Campo::Tipologia:
        return QStringLiteral("Tipologia");
    case Campo::Marca:
        return QStringLiteral("Marca e modello");
    case Campo::Collocazione:
        return QStringLiteral("Collocazione");
    case Campo::Fornitore:
        return QStringLiteral("Fornitore");
    case Campo::CodFisc:
        return QStringLiteral("Codice fiscale");
    case Campo::Iva:
        return QStringLiteral("Partita IVA");
    case Campo::Tel:
        return QStringLiteral("Telefono");
    case Campo::Cel:
        return QStringLiteral("Cellulare");
    case Campo::Email:
        return QStringLiteral("E-mail");
    case Campo::Pec:
        return QStringLiteral("PEC");
    case Campo::Giacenza:
        return QStringLiteral("Giacenza");
    case Campo::Avviso:
        return QStringLiteral("Avviso sottoscorta");
    case Campo::UM:
        return QStringLiteral("Unità di misura");
    case Campo::Costo:
        return QStringLiteral("Costo unitario");
    case Campo::Valore:
        return QStringLiteral("Valore");
    case Campo::Descrizione:
        return QStringLiteral("Descrizione");
    case Campo::Note:
        return QStringLiteral("Note");
    default:
        // Label lines have no case of their own; their number comes from the distance to Rigo01,
        // counted from 1. Rigo01 gives 1 and the value two places after it gives 3, so the
        // enumerators of the label lines must stay consecutive.
        return QStringLiteral("Riga etichetta %1").arg(static_cast<int>(field) - static_cast<int>(Campo::Rigo01) + 1);
    }
}

// Makes an empty value visible, so that a choice between a text and a cleared field does not show
// a blank after the colon.
QString Shown(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("(vuoto)") : text;
}

} // namespace

TfrmConflitti::TfrmConflitti(const std::vector<FieldConflict>& conflicts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmConflitti"));
    setWindowTitle(QStringLiteral(" Scheda modificata da un'altra postazione"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Mentre modificavi la scheda, un'altra postazione ha cambiato gli stessi "
                                            "campi.\nPer ogni campo scegli il valore da tenere, poi premi Salva."),
                             this);
    layout->addWidget(intro);
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        const FieldConflict& conflict = conflicts[i];
        auto* box = new QGroupBox(FieldCaption(conflict.field), this);
        auto* rows = new QVBoxLayout(box);
        QString other = QStringLiteral("Tieni il valore in archivio: %1").arg(Shown(conflict.stored));
        // Author and time appear only when the author is known. This part is filled in separately,
        // and with both arguments in one call, so a "%1" or "%2" inside a card value or a name is
        // left as it is and not taken for a placeholder.
        if (!conflict.storedBy.isEmpty())
            other += QStringLiteral("  (registrato da %1 il %2)")
                         .arg(conflict.storedBy, conflict.storedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        auto* stored = new QRadioButton(other, box);
        auto* mine = new QRadioButton(QStringLiteral("Tieni il mio valore: %1").arg(Shown(conflict.mine)), box);
        stored->setObjectName(QStringLiteral("optArchivio%1").arg(i));
        mine->setObjectName(QStringLiteral("optMio%1").arg(i));
        // Ties the two buttons of this conflict together, so exactly one is checked and reading
        // "mine" alone is enough to know the choice.
        auto* group = new QButtonGroup(box);
        group->addButton(stored);
        group->addButton(mine);
        // The user's value is the starting choice: pressing "Salva" without touching anything
        // returns true for every conflict.
        mine->setChecked(true);
        rows->addWidget(stored);
        rows->addWidget(mine);
        layout->addWidget(box);
        // One entry per conflict, in list order. The pointers do not own the buttons; Qt deletes
        // them with their group box.
        m_mine.push_back(mine);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QStringLiteral("Salva"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    save->setObjectName(QStringLiteral("btnSalva"));
    cancel->setObjectName(QStringLiteral("btnAnnulla"));
    // Enter triggers "Salva" unless another push button has the focus.
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    adjustSize();
    UseFixedDialogFrame(this);
    // front() on an empty vector is undefined, hence the test for a dialog built with no
    // conflicts. Otherwise the keyboard starts on the first choice.
    if (!m_mine.empty())
        m_mine.front()->setFocus();
}

std::vector<bool> TfrmConflitti::keepMine() const
{
    // Entry i answers conflict i. With three conflicts and only the second switched to the
    // archive's value, the result is true, false, true.
    std::vector<bool> keep;
    for (const QRadioButton* mine : m_mine)
        keep.push_back(mine->isChecked());
    return keep;
}

// Cancelling, by button or Esc, gives nullopt, which differs from a vector full of false: the
// latter means save and keep the archive's value in every conflicting field. The choices are read
// while the dialog, and so its buttons, still exist.
std::optional<std::vector<bool>> ChooseConflicts(const std::vector<FieldConflict>& conflicts, QWidget* owner)
{
    TfrmConflitti dialog(conflicts, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.keepMine();
}
