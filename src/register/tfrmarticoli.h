#pragma once
#include "archive/cardchange.h"
#include "archive/schedaarticolo.h"
#include "register/navigation.h"

#include <QWidget>
#include <functional>
#include <memory>

struct AppContext;
class QLineEdit;
class QTimer;
namespace Ui {
class TfrmArticoli;
}

// The article register: one card of the archive at a time in 24 boxes, with its QR symbol,
// browsing, new card, duplicate, save, and the commands that open the tools around it.
class TfrmArticoli : public QWidget
{
    Q_OBJECT
public:
    // saver stores each save with its movements (the program gives the ledger's): no window
    // writes a card without them.
    TfrmArticoli(AppContext& ctx, CardSaver saver, QWidget* parent = nullptr);
    ~TfrmArticoli() override;

    // Shows a card read from the archive at the 1-based position; whatever was on screen,
    // saved or not, is replaced. Focus and info line are not touched.
    void MostraScheda(const TSchedaArticolo& scheda, int posizione);
    // Empties the card on screen: a new card, not yet in the archive.
    void PulisciScheda();

    // The box of a field of the card.
    QLineEdit* Casella(Campo campo) const;

    // How often the register looks whether another workstation changed the card it shows.
    static constexpr int kIntervalloSorveglianza = 2000; // ms

public slots:
    void btnNuovoClick();
    void btnDuplicaClick();
    void btnSalvaClick();
    void btnEsciClick();
    void btnValoreClick();
    void btnCreaQRClick();
    void btnMovimentiClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();

    // The tools around the register, each in the window of its own (tfrmarticoli_strumenti.cpp).
    void btnCartellaClick();
    void btnTrovaClick();
    void btnStampaClick();
    void btnSottoscortaClick();
    void btnEsportaClick();
    void btnInventarioClick();
    void btnInventarioFisicoClick();
    void btnGuidaClick();
    void cmdAggiungiClick();
    void cmdSottraiClick();
    void cmdCodFiscClick();
    void cmdIvaClick();
    void cmdEmailClick();
    // The "Scansione" box: F2 and the small button reach it; Enter opens the scanned card.
    void btnScansioneClick();
    void txtScansioneEnter();
    // The shown card as stored now: reloaded when it changed and nothing is edited, otherwise
    // the bar that offers "Ricarica".
    void sorvegliaScheda();
    void btnRicaricaClick();

protected:
    void showEvent(QShowEvent* event) override; // FormShow
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override; // FormResize
    void closeEvent(QCloseEvent* event) override;   // FormClose

private:
    void connectCommands();
    // Runs an action on the archive; any failure ends it with the "Archivio inaccessibile"
    // message and leaves the window usable.
    void conGuardia(const std::function<void()>& azione);
    void databaseVuoto();
    // Shows the card an arrow leads to.
    void navigate(NavigationCommand command);
    // The shown card's position in the archive; 0 for a card not yet saved.
    int posizioneMostrata() const;
    void mostraCodiceQR(const QString& descrizione);
    TSchedaArticolo schedaDalleCaselle() const;
    // The change the boxes ask for: the fields the user left as shown keep the bytes read.
    CardEdit modificaDalleCaselle(int posizione) const;
    // The boxes differ from the card as shown, or a stock step waits for the save.
    bool modificheNonSalvate() const;
    // Writes the card with the movements of its stock change, merged with another
    // workstation's changes, asking the user about fields both changed; false (and the message
    // shown) when the ledger refuses it or the user cancels.
    bool salvaConMovimenti(int posizione);
    void mostraAvvisoPostazione(const QString& testo);
    // "Avviso sottoscorta": colours of the stock box and its caption, and the info line.
    void aggiornaAvvisoSottoscorta();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmArticoli> m_ui;
    // The "+" and "-" changes applied since the card was shown, recorded when it is saved.
    std::vector<StockStep> m_passiGiacenza;
    CardSaver m_salvaScheda;
    // The shown card as read from the archive, and as its boxes showed it then.
    TSchedaArticolo m_schedaLetta;
    TSchedaArticolo m_schedaMostrata;
    QString m_avvisoPostazione; // on the info line: what another workstation did to the card
    QTimer* m_sorveglianza = nullptr;
    QWidget* m_barraModificata = nullptr;
};
