/*
 * Runs the VAT number dialog, which also serves numeric fiscal codes: the caller sets the code and
 * the wording, then shows it. A click, or Enter through the button, has the number checked and the
 * answer shown, with the issuing office when the number is valid. A text of the wrong length
 * leaves the dialog open, while either verdict closes it.
 */
#include "checks/tfrmiva.h"
#include "ui_tfrmiva.h"

#include "checks/codebox.h"
#include "checks/taxchecks.h"
#include "platform/appcontext.h"
#include "platform/dialogframe.h"
#include "platform/messages.h"

namespace {
const QString kApplicationTitle = QStringLiteral("Velmora");
} // namespace

TfrmIva::TfrmIva(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmIva>())
{
    m_ui->setupUi(this);
    UseFixedDialogFrame(this);
    AttachCodeBox(m_ui->txtCodice, m_ui->cmdPartitaIva,
                  {.length = kVatNumberLength, .upperCase = true, .digitsOnly = true});
    connect(m_ui->cmdPartitaIva, &QPushButton::clicked, this, &TfrmIva::cmdPartitaIvaClick);
}

TfrmIva::~TfrmIva() = default;

void TfrmIva::setCode(const QString& code)
{
    PresetCode(m_ui->txtCodice, code);
}

void TfrmIva::setInstructions(const QString& caption, const QString& line1, const QString& line2)
{
    setWindowTitle(caption);
    m_ui->lblInfo->setText(line1);
    m_ui->lblInfo02->setText(line2);
}

void TfrmIva::cmdPartitaIvaClick()
{
    const VatNumberCheck check = CheckVatNumber(m_ui->txtCodice->text());
    // The button is enabled from 11 characters on, so a longer preset text, say of 13, gets this
    // far and is turned away here; the dialog stays open so it can be shortened.
    if (check.result == TaxCheck::WrongLength) {
        m_ctx.messages->warning(
            this, QStringLiteral("Controllo non applicabile"),
            QStringLiteral("Attenzione: la partita IVA deve essere composta da 11 caratteri numerici."));
        return;
    }
    if (check.result == TaxCheck::Invalid) {
        // A wrong check digit and an office code that names no office get the same answer.
        m_ctx.messages->warning(this, QStringLiteral("Risultato controllo partita IVA"),
                                QStringLiteral("Attenzione: il numero di partita IVA digitato risulta ERRATO!\n\n"
                                               "Non è quindi possibile fornire informazioni relative all'Ufficio "
                                               "provinciale che lo ha rilasciato."));
    } else {
        // The office is not blank here: CheckVatNumber answers Invalid when the trimmed name is
        // empty.
        m_ctx.messages->plain(this, kApplicationTitle,
                              QStringLiteral("Il numero di partita IVA digitato risulta VALIDO.\n\n"
                                             "E' stato rilasciato dall'Ufficio provinciale del Comune di ") +
                                  check.office + QLatin1Char('.'));
    }
    // Reached after both verdicts, so an accepted dialog does not mean that the number is valid.
    accept();
}
