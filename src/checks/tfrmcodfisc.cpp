/*
 * Runs the personal fiscal code dialog: the constructor wires box and button, the caller may
 * preset a text, and a click shows the verdict in a message. A text of the wrong length keeps the
 * dialog open for correction; either verdict closes it.
 */
#include "checks/tfrmcodfisc.h"
#include "ui_tfrmcodfisc.h"

#include "checks/codebox.h"
#include "checks/taxchecks.h"
#include "platform/appcontext.h"
#include "platform/dialogframe.h"
#include "platform/messages.h"

TfrmCodFisc::TfrmCodFisc(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmCodFisc>())
{
    m_ui->setupUi(this);
    UseFixedDialogFrame(this);
    AttachCodeBox(m_ui->txtCodice, m_ui->cmdCodFisc,
                  {.length = kFiscalCodeLength, .upperCase = true, .refuseBlank = true});
    connect(m_ui->cmdCodFisc, &QPushButton::clicked, this, &TfrmCodFisc::cmdCodFiscClick);
}

TfrmCodFisc::~TfrmCodFisc() = default;

void TfrmCodFisc::setCode(const QString& code)
{
    // Has to come after AttachCodeBox, whose length limit would cut a longer text already in the
    // box.
    PresetCode(m_ui->txtCodice, code);
}

void TfrmCodFisc::cmdCodFiscClick()
{
    const TaxCheck check = CheckFiscalCode(m_ui->txtCodice->text());
    // Still possible with the button enabled: it counts characters, so 15 plain letters and one
    // "à" pass there but make 17 bytes here.
    if (check == TaxCheck::WrongLength) {
        m_ctx.messages->warning(this, QStringLiteral("Dati inesatti"),
                                QStringLiteral("Attenzione: il codice fiscale deve essere composto da 16 caratteri "
                                               "alfanumerici.\n\nAccertarsi di aver digitato i dati correttamente."));
        m_ui->txtCodice->setFocus();
        return;
    }
    const QString caption = QStringLiteral("Risultato controllo codice fiscale");
    if (check == TaxCheck::Valid)
        m_ctx.messages->information(this, caption, QStringLiteral("Il codice fiscale digitato è VALIDO."));
    else
        m_ctx.messages->warning(this, caption, QStringLiteral("Attenzione: il codice fiscale digitato è ERRATO."));
    accept();
}
