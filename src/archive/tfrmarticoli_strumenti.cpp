// The commands of the register that open the tools around it. Each opens its own window (a
// dialog created for the occasion, shown modally and destroyed on return).
#include "archive/tfrmarticoli.h"
#include "ui_tfrmarticoli.h"

#include "app/helptexts.h"
#include "app/tfrmguida.h"
#include "archive/maillink.h"
#include "archive/tfrmcartella.h"
#include "archive/tfrmgiacenza.h"
#include "archive/tfrmstampamagazzino.h"
#include "checks/opentaxcheck.h"
#include "platform/appcontext.h"
#include "platform/desktopshell.h"
#include "views/openlistwindows.h"

void TfrmArticoli::btnCartellaClick()
{
    ApriCartellaAssociata(m_ctx, ui->lblPosizione->text(), this);
}

void TfrmArticoli::btnTrovaClick()
{
    OpenSearchWindow(m_ctx, this);
}

void TfrmArticoli::btnStampaClick()
{
    TfrmStampaMagazzino::StampaDalRegistro(m_ctx, *this, *ui->barCodiceQR, ui->txtDescrizione->text());
}

void TfrmArticoli::btnSottoscortaClick()
{
    OpenBelowMinimumWindow(m_ctx, this);
}

void TfrmArticoli::btnEsportaClick()
{
    OpenTableWindow(m_ctx, this);
}
void TfrmArticoli::btnInventarioClick()
{
    OpenInventoryWindow(m_ctx, this);
}

void TfrmArticoli::btnGuidaClick()
{
    TfrmGuida::ShowTopic(m_ctx, this, RegisterHelp());
}

void TfrmArticoli::cmdAggiungiClick()
{
    ApriAggiornamentoGiacenza(m_ctx, TfrmGiacenza::Operazione::Carico, ui->txtGiacenza, this);
}

void TfrmArticoli::cmdSottraiClick()
{
    ApriAggiornamentoGiacenza(m_ctx, TfrmGiacenza::Operazione::Scarico, ui->txtGiacenza, this);
}

void TfrmArticoli::cmdEmailClick()
{
    m_ctx.shell->open(MailtoUrl(ui->txtEmail->text()));
}

void TfrmArticoli::cmdCodFiscClick()
{
    OpenFiscalCodeCheck(m_ctx, ui->txtCodFisc->text(), this);
}

void TfrmArticoli::cmdIvaClick()
{
    OpenVatNumberCheck(m_ctx, ui->txtIva->text(), this);
}
