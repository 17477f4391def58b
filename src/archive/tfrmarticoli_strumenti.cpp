// The commands of the register that open the tools around it. Each opens its own window (a
// dialog created for the occasion, shown modally and destroyed on return); the windows of other
// folders are reached through the links app wires.
#include "archive/tfrmarticoli.h"
#include "ui_tfrmarticoli.h"

#include "archive/maillink.h"
#include "archive/tfrmcartella.h"
#include "archive/tfrmgiacenza.h"
#include "archive/tfrmstampamagazzino.h"
#include "platform/appcontext.h"
#include "platform/desktopshell.h"

void TfrmArticoli::btnCartellaClick()
{
    ApriCartellaAssociata(m_ctx, ui->lblPosizione->text(), this);
}

void TfrmArticoli::btnTrovaClick()
{
    m_ctx.links.openSearch(this);
}

void TfrmArticoli::btnStampaClick()
{
    TfrmStampaMagazzino::StampaDalRegistro(m_ctx, *this, *ui->barCodiceQR, ui->txtDescrizione->text());
}

void TfrmArticoli::btnSottoscortaClick()
{
    m_ctx.links.openBelowMinimum(this);
}

void TfrmArticoli::btnEsportaClick()
{
    m_ctx.links.openTable(this);
}
void TfrmArticoli::btnInventarioClick()
{
    m_ctx.links.openInventory(this);
}

void TfrmArticoli::btnGuidaClick()
{
    m_ctx.links.showHelp(this, HelpPage::Register);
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
    m_ctx.links.openFiscalCodeCheck(this, ui->txtCodFisc->text());
}

void TfrmArticoli::cmdIvaClick()
{
    m_ctx.links.openVatNumberCheck(this, ui->txtIva->text());
}
