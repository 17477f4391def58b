/*
 * Gives the boxes of the article card their entry behaviour from one table. Each row ties a field
 * to the control Enter leads to, a typing filter and a leave rule; AttachRegoleCaselle finds the
 * widgets by name in the form and attaches the behaviours one by one. The table is constant, so
 * the behaviour lives in what is attached to each box.
 */
#include "register/regolecaselle.h"
#include "archive/importi.h"
#include "platform/colors.h"
#include "platform/fieldbehaviour.h"
#include "platform/textrules.h"
#include "platform/typingfilters.h"

#include <QLineEdit>

namespace {

using D = Digitazione;
using U = Uscita;

// A row too few would still compile and be filled with zeros and a null invio, so a new field
// needs its row here. The Enter targets form a path of their own: Costo leads to txtAvviso, not to
// the next field.
constexpr std::array<RegolaCasella, NumeroCampi> kRegole{{
    {Campo::Codice, "txtTipologia", true, D::Libera, U::SoloColore},
    {Campo::Tipologia, "txtMarca", true, D::Libera, U::SoloColore},
    {Campo::Marca, "txtCollocazione", true, D::Libera, U::SoloColore},
    {Campo::Collocazione, "txtFornitore", true, D::Libera, U::SoloColore},
    {Campo::Fornitore, "txtCodFisc", true, D::Libera, U::SoloColore},
    {Campo::CodFisc, "txtIva", false, D::CodiceFiscale, U::SoloColore},
    {Campo::Iva, "txtTel", false, D::Cifre, U::SoloColore},
    {Campo::Tel, "txtCel", true, D::Libera, U::SoloColore},
    {Campo::Cel, "txtEmail", true, D::Libera, U::SoloColore},
    {Campo::Email, "txtPec", false, D::SenzaSpazi, U::SoloColore},
    {Campo::Pec, "txtGiacenza", false, D::SenzaSpazi, U::SoloColore},
    {Campo::Giacenza, "txtUM", true, D::Cifre, U::VuotoAZero},
    {Campo::Avviso, "txtValore", true, D::Cifre, U::VuotoAZero},
    {Campo::UM, "txtCosto", true, D::Libera, U::SoloColore},
    {Campo::Costo, "txtAvviso", true, D::Importo, U::NormalizzaImporto},
    {Campo::Valore, "btnValore", true, D::Importo, U::NormalizzaImporto},
    {Campo::Descrizione, "btnCreaQR", true, D::Libera, U::SoloColore},
    {Campo::Rigo01, "txtRigo02", true, D::Libera, U::SoloColore},
    {Campo::Rigo02, "txtRigo03", true, D::Libera, U::SoloColore},
    {Campo::Rigo03, "txtRigo04", true, D::Libera, U::SoloColore},
    {Campo::Rigo04, "txtRigo05", true, D::Libera, U::SoloColore},
    {Campo::Rigo05, "txtRigo06", true, D::Libera, U::SoloColore},
    {Campo::Rigo06, "txtNote", true, D::Libera, U::SoloColore},
    {Campo::Note, "txtCodice", true, D::Libera, U::SoloColore},
}};

// A fiscal code gets two filters, one against spaces and one for capitals; free text gets none.
void attachTyping(QLineEdit* box, Digitazione digitazione)
{
    switch (digitazione) {
    case D::Libera:
        break;
    case D::Cifre:
        AttachDigitsOnly(box);
        break;
    case D::SenzaSpazi:
        AttachNoSpace(box);
        break;
    case D::CodiceFiscale:
        AttachNoSpace(box);
        AttachUpperCase(box);
        break;
    case D::Importo:
        AttachAmountFilter(box);
        break;
    }
}

void attachLeaveRule(QLineEdit* box, Uscita uscita)
{
    switch (uscita) {
    case U::SoloColore:
        break;
    case U::VuotoAZero:
        // An emptied quantity box becomes "0" when the focus leaves, so later readers find a
        // number; blanks alone count as empty, and "12" stays as typed.
        AttachLeaveRule(box, [box] {
            if (TrimBlanks(box->text()).isEmpty())
                box->setText(QStringLiteral("0"));
        });
        break;
    case U::NormalizzaImporto:
        AttachLeaveRule(box, [box] { box->setText(NormalizzaImporto(box->text())); });
        break;
    }
}

} // namespace

const std::array<RegolaCasella, NumeroCampi>& RegoleCaselle()
{
    return kRegole;
}

// The form's widgets must exist before this call.
void AttachRegoleCaselle(QWidget* form)
{
    for (const RegolaCasella& regola : kRegole) {
        const CampoInfo& campo = InfoCampo(regola.campo);
        auto* box = form->findChild<QLineEdit*>(QString::fromLatin1(campo.box));
        // Looked up as a QWidget because a target may be a button, such as btnValore.
        auto* target = form->findChild<QWidget*>(QString::fromLatin1(regola.invio));
        // A missing widget stops a debug build; otherwise the box is skipped and gets none of its
        // rules.
        Q_ASSERT(box && target);
        if (!box || !target)
            continue;
        AttachTypingLimit(box, campo.capacita);
        // The highlight is attached before the leave rule, in keeping with the order promised for
        // Uscita: first the colour goes, then the text is corrected.
        AttachHighlight(box, velmora::colors::GradientInactiveCaption);
        AttachEnterTarget(box, target, regola.consumaInvio);
        attachTyping(box, regola.digitazione);
        attachLeaveRule(box, regola.uscita);
    }
}
