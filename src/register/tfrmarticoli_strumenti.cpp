// The commands of the register that open the tools around it. Each opens its own window (a
// dialog created for the occasion, shown modally and destroyed on return); the windows of other
// folders are reached through the links app wires.
#include "register/tfrmarticoli.h"
#include "ui_tfrmarticoli.h"

#include "archive/archivio.h"
#include "archive/trovadescrizione.h"
#include "platform/appcontext.h"
#include "platform/desktopshell.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "register/maillink.h"
#include "register/tfrmcartella.h"
#include "register/tfrmgiacenza.h"
#include "register/tfrmstampamagazzino.h"

// The label text goes over untrimmed and unchecked: ApriCartellaAssociata trims it and shows the
// warning itself when it is blank, as it is for a card not yet saved.
void TfrmArticoli::btnCartellaClick()
{
    ApriCartellaAssociata(m_ctx, m_ui->lblPosizione->text(), this);
}

void TfrmArticoli::btnTrovaClick()
{
    m_ctx.links.openSearch(this);
}

void TfrmArticoli::btnStampaClick()
{
    // Hands over a card built from the boxes, not m_schedaLetta, so edits not yet saved go with
    // it.
    TfrmStampaMagazzino::StampaDalRegistro(m_ctx, *this, *m_ui->barCodiceQR, schedaDalleCaselle());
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

void TfrmArticoli::btnInventarioFisicoClick()
{
    m_ctx.links.openStocktake(this);
}

void TfrmArticoli::btnGuidaClick()
{
    m_ctx.links.showHelp(this, HelpPage::Register);
}

void TfrmArticoli::cmdAggiungiClick()
{
    // An empty result adds nothing. Steps pile up in the order they were applied: a load of 5
    // followed by an unload of 2 leaves two entries, not one of 3, and both wait in
    // m_passiGiacenza for the save.
    if (auto passo = ApriAggiornamentoGiacenza(m_ctx, TfrmGiacenza::Operazione::Carico, m_ui->txtGiacenza, this))
        m_passiGiacenza.push_back(*passo);
}

void TfrmArticoli::cmdSottraiClick()
{
    // Goes into the same list as the loads, which keeps the two kinds in their real sequence.
    if (auto passo = ApriAggiornamentoGiacenza(m_ctx, TfrmGiacenza::Operazione::Scarico, m_ui->txtGiacenza, this))
        m_passiGiacenza.push_back(*passo);
}

void TfrmArticoli::cmdEmailClick()
{
    m_ctx.shell->open(MailtoUrl(m_ui->txtEmail->text()));
}

void TfrmArticoli::cmdCodFiscClick()
{
    m_ctx.links.openFiscalCodeCheck(this, m_ui->txtCodFisc->text());
}

void TfrmArticoli::cmdIvaClick()
{
    m_ctx.links.openVatNumberCheck(this, m_ui->txtIva->text());
}

void TfrmArticoli::btnScansioneClick()
{
    // With the old text selected, the next scan or keystroke replaces it instead of being
    // appended.
    m_ui->txtScansione->setFocus(Qt::ShortcutFocusReason);
    m_ui->txtScansione->selectAll();
}

void TfrmArticoli::txtScansioneEnter()
{
    // Copied before the box is cleared, and captured by value below. Trimming only decides whether
    // there is anything to look for; the search receives the text exactly as scanned.
    const QString scanned = m_ui->txtScansione->text();
    if (TrimBlanks(scanned).isEmpty())
        return;
    // The search and the card read both touch the archive, so they run under the guard. If the
    // search itself fails, the clear is not reached and the scanned text stays in the box.
    conGuardia([this, scanned] {
        const std::vector<int> found = TrovaPerDescrizione(m_ctx.programFolder, scanned);
        // Ready for the next scan, whatever this one found.
        m_ui->txtScansione->clear();
        if (found.empty()) {
            m_ctx.messages->warning(this, QStringLiteral("Scheda non trovata"),
                                    QStringLiteral("Nessuna scheda con questa descrizione"));
            return;
        }
        // Several cards share the description: with positions 4 and 9 found, the search window
        // gets both and the register keeps the card it shows.
        if (found.size() > 1) {
            m_ctx.links.openSearchWith(this, found);
            return;
        }
        // The single position found serves twice, to read the card and to tell the register where
        // it stands.
        MostraScheda(ReadOneCard(m_ctx.programFolder, found.front()), found.front());
    });
}

void TfrmArticoli::btnMovimentiClick()
{
    // A blank position label marks a card that is not in the archive, which has no position to
    // look up movements by.
    const QString posizione = TrimBlanks(m_ui->lblPosizione->text());
    if (posizione.isEmpty()) {
        m_ctx.messages->warning(this, QStringLiteral("Operazione non applicabile"),
                                QStringLiteral("I movimenti di magazzino si possono consultare soltanto per una "
                                               "scheda inserita in archivio."));
        return;
    }
    m_ctx.links.openMovements(this, posizione.toInt());
}
