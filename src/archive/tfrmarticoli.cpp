/*
 * Runs the register window: it moves one article card between the archive and the edit boxes, and
 * keeps the QR symbol and the below-minimum warning in step with them. MostraScheda fills the
 * boxes from a card and schedaDalleCaselle builds a card from the boxes. The position label is
 * shared state: empty means a card not yet stored, a number means the stored card that the next
 * save replaces and the arrows move from. Navigation and saving reach the archive inside
 * conGuardia, which turns exceptions into one message.
 */
#include "archive/tfrmarticoli.h"
#include "ui_tfrmarticoli.h"

#include "archive/archivio.h"
#include "archive/importi.h"
#include "archive/lineainfo.h"
#include "archive/regolecaselle.h"
#include "platform/appcontext.h"
#include "platform/centring.h"
#include "platform/colors.h"
#include "platform/fieldbehaviour.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "qr/printsymbol.h"

#include <QCloseEvent>
#include <QPainter>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QSvgRenderer>
#include <stdexcept>

namespace {

const QString kBackground = QStringLiteral(":/register/sfondo.svg");

QPixmap backgroundTile()
{
    QSvgRenderer svg(kBackground);
    QPixmap tile(svg.defaultSize());
    QPainter painter(&tile);
    svg.render(&painter);
    return tile;
}

// The boxes that must be filled before a card is saved, in the order they are checked.
struct Obbligatoria
{
    Campo campo;
    // UTF-8 text, so it has to be decoded with fromUtf8 before it is shown.
    const char* messaggio;
};
// The first empty box ends the check: with Marca and Descrizione both empty, only the message for
// Marca appears and the focus goes there.
constexpr Obbligatoria kObbligatorie[] = {
    {Campo::Codice, "Attenzione: per salvare la scheda è necessario indicare il codice dell'articolo."},
    {Campo::Tipologia, "Attenzione: per salvare la scheda è necessario indicare la tipologia di articolo."},
    {Campo::Marca, "Attenzione: per salvare la scheda è necessario indicare la marca e il modello dell'articolo."},
    {Campo::Descrizione,
     "Attenzione: per salvare la scheda è necessario indicare la descrizione dell'articolo per generare il codice QR."},
};

} // namespace

// setupUi comes first because everything after it works on the widgets it creates, including the
// rules attached to this window and its info line.
TfrmArticoli::TfrmArticoli(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), ui(std::make_unique<Ui::TfrmArticoli>())
{
    ui->setupUi(this);
    SetUpPrintSymbol(*ui->barCodiceQR);
    m_salvaScheda = ArchiveCardSaver(ctx.programFolder);
    setWindowState(Qt::WindowMaximized);
    AttachRegoleCaselle(this);
    AttachLineaInfo(this, ui->lblInfo);
    connectCommands();
}

// Defined here because destroying the unique_ptr needs the complete Ui::TfrmArticoli, which
// ui_tfrmarticoli.h supplies.
TfrmArticoli::~TfrmArticoli() = default;

// Ties each widget to its slot. The clickable pictures share one signal and go through a table;
// the push buttons, the scan box and the shortcut are connected one by one.
void TfrmArticoli::connectCommands()
{
    const std::pair<ClickablePicture*, void (TfrmArticoli::*)()> pictures[] = {
        {ui->btnNuovo, &TfrmArticoli::btnNuovoClick},
        {ui->btnDuplica, &TfrmArticoli::btnDuplicaClick},
        {ui->btnSalva, &TfrmArticoli::btnSalvaClick},
        {ui->btnCartella, &TfrmArticoli::btnCartellaClick},
        {ui->btnTrova, &TfrmArticoli::btnTrovaClick},
        {ui->btnStampa, &TfrmArticoli::btnStampaClick},
        {ui->btnSottoscorta, &TfrmArticoli::btnSottoscortaClick},
        {ui->btnEsporta, &TfrmArticoli::btnEsportaClick},
        {ui->btnInventario, &TfrmArticoli::btnInventarioClick},
        {ui->btnGuida, &TfrmArticoli::btnGuidaClick},
        {ui->btnEsci, &TfrmArticoli::btnEsciClick},
        {ui->cmdPrimo, &TfrmArticoli::cmdPrimoClick},
        {ui->cmdIndietro, &TfrmArticoli::cmdIndietroClick},
        {ui->cmdAvanti, &TfrmArticoli::cmdAvantiClick},
        {ui->cmdUltimo, &TfrmArticoli::cmdUltimoClick},
        {ui->cmdAggiungi, &TfrmArticoli::cmdAggiungiClick},
        {ui->cmdSottrai, &TfrmArticoli::cmdSottraiClick},
        {ui->cmdCodFisc, &TfrmArticoli::cmdCodFiscClick},
        {ui->cmdIva, &TfrmArticoli::cmdIvaClick},
        {ui->cmdEmail, &TfrmArticoli::cmdEmailClick},
        {ui->btnScansione, &TfrmArticoli::btnScansioneClick},
    };
    for (const auto& [picture, slot] : pictures)
        connect(picture, &ClickablePicture::clicked, this, slot);
    connect(ui->btnValore, &QPushButton::clicked, this, &TfrmArticoli::btnValoreClick);
    connect(ui->btnCreaQR, &QPushButton::clicked, this, &TfrmArticoli::btnCreaQRClick);
    // The scan box shows the focus like every box, but none of their typing rules apply to it:
    // it takes whatever the scanner types. Tab passes it by; F2 and its button reach it.
    AttachHighlight(ui->txtScansione, velmora::colors::GradientInactiveCaption);
    ui->txtScansione->setFocusPolicy(Qt::ClickFocus);
    connect(ui->txtScansione, &QLineEdit::returnPressed, this, &TfrmArticoli::txtScansioneEnter);
    auto* scan = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(scan, &QShortcut::activated, this, &TfrmArticoli::btnScansioneClick);
    connect(ui->btnMovimenti, &QPushButton::clicked, this, &TfrmArticoli::btnMovimentiClick);
    // textChanged also fires when the program sets the text, so a recalculation or a stock dialog
    // that writes into these boxes refreshes the warning without a call of its own.
    for (QLineEdit* box : {ui->txtGiacenza, ui->txtAvviso})
        connect(box, &QLineEdit::textChanged, this, &TfrmArticoli::aggiornaAvvisoSottoscorta);
}

// Finds the box by the object name in the field table. findChild gives null for an unknown name
// and the callers use the result unchecked, so renaming a box in the form means renaming it in the
// table too.
QLineEdit* TfrmArticoli::Casella(Campo campo) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(InfoCampo(campo).box));
}

// Brings the window to the state of a new card: default amounts, no symbol, no position and no
// pending stock steps.
void TfrmArticoli::PulisciScheda()
{
    for (const CampoInfo& campo : CampiScheda())
        findChild<QLineEdit*>(QString::fromLatin1(campo.box))->clear();
    // These must follow the loop, which has just emptied the same four boxes.
    ui->txtGiacenza->setText(QStringLiteral("0"));
    ui->txtAvviso->setText(QStringLiteral("0"));
    ui->txtCosto->setText(QStringLiteral("0,00"));
    ui->txtValore->setText(QStringLiteral("0,00"));
    mostraCodiceQR(QString());
    ui->lblPosizione->clear();
    m_passiGiacenza.clear();
    // The text changes above may have refreshed the warning while the old position was still
    // shown, and clearing the label triggers no refresh, so the state is worked out once more at
    // the end.
    aggiornaAvvisoSottoscorta();
}

// Shows a stored card and makes it the current one. The position has to be the card's own, since a
// later save writes back to the number in the label.
void TfrmArticoli::MostraScheda(const TSchedaArticolo& scheda, int posizione)
{
    for (int i = 0; i < NumeroCampi; ++i) {
        const auto campo = static_cast<Campo>(i);
        QLineEdit* box = Casella(campo);
        box->setText(TrimBlanks(scheda.testo(campo)));
        box->setCursorPosition(0); // also where the text was the same and the caret went to its end
    }
    // The symbol is built from the box just filled, so it matches the description on screen.
    mostraCodiceQR(TrimBlanks(ui->txtDescrizione->text()));
    ui->lblPosizione->setText(QString::number(posizione));
    // Pending steps belong to the card shown before and must not be saved with this one.
    m_passiGiacenza.clear();
    aggiornaAvvisoSottoscorta();
}

// The reverse of MostraScheda. The card starts with all bytes zero and each field is set from its
// trimmed box; the position is not part of it and travels separately.
TSchedaArticolo TfrmArticoli::schedaDalleCaselle() const
{
    TSchedaArticolo scheda;
    for (int i = 0; i < NumeroCampi; ++i) {
        const auto campo = static_cast<Campo>(i);
        scheda.impostaTesto(campo, TrimBlanks(Casella(campo)->text()));
    }
    return scheda;
}

void TfrmArticoli::mostraCodiceQR(const QString& descrizione)
{
    ui->barCodiceQR->setText(descrizione);
}

// Gives 0 for an empty label, meaning a card not yet stored, and otherwise a number from 1 up. Any
// other text, such as "0" or "abc", throws, so callers run it inside conGuardia.
int TfrmArticoli::posizioneMostrata() const
{
    const QString text = TrimBlanks(ui->lblPosizione->text());
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int posizione = text.toInt(&ok);
    if (!ok || posizione < 1)
        throw std::invalid_argument("posizione della scheda non valida");
    return posizione;
}

// Runs the action and reports any std::exception with the same archive message, whatever its
// cause. Errors that need their own wording must be caught inside the action, as salvaConMovimenti
// does with CardSaveRefused.
void TfrmArticoli::conGuardia(const std::function<void()>& azione)
{
    try {
        azione();
    } catch (const std::exception&) {
        m_ctx.messages->warning(this, QStringLiteral("Archivio inaccessibile"),
                                QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\n"
                                               "Accertarsi di possedere i privilegi di scrittura nella cartella "
                                               "di installazione del programma."));
    }
}

void TfrmArticoli::databaseVuoto()
{
    m_ctx.messages->information(this, QStringLiteral("Database vuoto"),
                                QStringLiteral("L'archivio non contiene nessuna scheda."));
}

// Only the screen changes; a card is written to the archive by Salva alone.
void TfrmArticoli::btnNuovoClick()
{
    PulisciScheda();
    ui->txtCodice->setFocus();
}

void TfrmArticoli::btnDuplicaClick()
{
    if (TrimBlanks(ui->lblPosizione->text()).isEmpty()) {
        m_ctx.messages->warning(this, QStringLiteral("Operazione non applicabile"),
                                QStringLiteral("La duplicazione di una scheda può avvenire soltanto dopo che "
                                               "questa è stata inserita in archivio."));
        return;
    }
    // The data on screen stay: the next save appends them as a new card.
    ui->lblPosizione->clear();
    // Without a position the card no longer counts as being in stock, so a warning still showing
    // is switched off here; clearing the label does not do that.
    aggiornaAvvisoSottoscorta();
    m_ctx.messages->information(
        this, QStringLiteral("Scheda pronta per la duplicazione"),
        QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\n"
                       "Al termine premere Salva per inserire la scheda in archivio."));
    ui->txtCodice->setFocus();
}

// Saves in a fixed order: finish the edit, recompute the amounts, check the required boxes, then
// open the archive. An incomplete card therefore never gets as far as opening it.
void TfrmArticoli::btnSalvaClick()
{
    // Leaving the box being edited runs its leave rule before anything is read.
    ui->panContainer->setFocus();
    // Recomputed so that the cost, stock and value read below are the ones the calculation leaves
    // in the boxes.
    btnValoreClick();
    for (const Obbligatoria& o : kObbligatorie) {
        QLineEdit* box = Casella(o.campo);
        if (TrimBlanks(box->text()).isEmpty()) {
            m_ctx.messages->warning(this, QStringLiteral("Dati incompleti"), QString::fromUtf8(o.messaggio));
            box->setFocus();
            return;
        }
    }
    conGuardia([this] {
        Archivio archivio = ApriArchivio(m_ctx.programFolder);
        const TSchedaArticolo scheda = schedaDalleCaselle();
        mostraCodiceQR(TrimBlanks(ui->txtDescrizione->text()));
        // Read before saving, because a successful save overwrites the label. The old value is
        // what tells an update (for example 7) from an insertion (0) when the message is chosen.
        const int posizione = posizioneMostrata();
        const bool salvata = salvaConMovimenti(scheda, posizione);
        ChiudiArchivio(archivio);
        // The refusal has already been shown by salvaConMovimenti, so no second message follows.
        if (!salvata)
            return;
        if (posizione > 0) {
            m_ctx.messages->information(this, QStringLiteral("Aggiornamento scheda completato"),
                                        QStringLiteral("Le modifiche apportate alla scheda corrente sono state "
                                                       "salvate in archivio."));
        } else {
            m_ctx.messages->information(this, QStringLiteral("Salvataggio scheda completato"),
                                        QStringLiteral("La scheda corrente è stata inserita in archivio."));
        }
    });
}

// Hands the card and the pending steps to the saver and shows the position it returns. A refusal
// gives false and leaves label and steps untouched, so the user can correct the card and try
// again; other exceptions go on to conGuardia.
bool TfrmArticoli::salvaConMovimenti(const TSchedaArticolo& scheda, int posizione)
{
    try {
        ui->lblPosizione->setText(QString::number(m_salvaScheda(scheda, posizione, m_passiGiacenza)));
    } catch (const CardSaveRefused& refused) {
        m_ctx.messages->warning(this, refused.caption(), refused.message());
        return false;
    }
    // Cleared only after success; steps left here would be passed again with the next save.
    m_passiGiacenza.clear();
    aggiornaAvvisoSottoscorta();
    return true;
}

// Works out the warning from the two boxes and the position label, then applies it to the box
// colour, the label's style and the resting text of the info line. When InSottoscorta has no
// answer, the card counts as not below the minimum.
void TfrmArticoli::aggiornaAvvisoSottoscorta()
{
    const QString giacenza = TrimBlanks(ui->txtGiacenza->text());
    const QString avviso = TrimBlanks(ui->txtAvviso->text());
    // Only a card of the archive is in stock; a new card is not warned about.
    const bool sottoscorta =
        !TrimBlanks(ui->lblPosizione->text()).isEmpty() && InSottoscorta(giacenza, avviso).value_or(false);
    AttachHighlight(ui->txtGiacenza,
                    sottoscorta ? velmora::colors::BelowMinimum : velmora::colors::GradientInactiveCaption);
    // A style sheet does not notice a changed dynamic property by itself, so the label is
    // unpolished and polished again. The comparison spares that work on each keystroke that leaves
    // the state as it was.
    if (ui->lblGiacenza->property("sottoscorta").toBool() != sottoscorta) {
        ui->lblGiacenza->setProperty("sottoscorta", sottoscorta);
        ui->lblGiacenza->style()->unpolish(ui->lblGiacenza);
        ui->lblGiacenza->style()->polish(ui->lblGiacenza);
    }
    SetLineaInfoRiposo(ui->lblInfo, sottoscorta
                                        ? QStringLiteral("Sottoscorta: giacenza %1, avviso a %2").arg(giacenza, avviso)
                                        : QString());
}

void TfrmArticoli::btnEsciClick()
{
    close();
}

// Passes the three amounts through CalcolaValore and writes all three back, so the cost and stock
// boxes may change as well as the value. Saving calls it too.
void TfrmArticoli::btnValoreClick()
{
    const ValoreCalcolato v = CalcolaValore(ui->txtCosto->text(), ui->txtGiacenza->text(), ui->txtValore->text());
    ui->txtCosto->setText(v.costo);
    ui->txtGiacenza->setText(v.giacenza);
    ui->txtValore->setText(v.valore);
}

void TfrmArticoli::btnCreaQRClick()
{
    mostraCodiceQR(TrimBlanks(ui->txtDescrizione->text()));
}

// Navigation: each button opens the archive, reads at most one card, closes it, and only then
// shows the card, so a failure leaves the boxes as they were.

void TfrmArticoli::navigate(NavigationCommand command)
{
    conGuardia([this, command] {
        Archivio archivio = ApriArchivio(m_ctx.programFolder);
        // The position shown matters only to the arrows that move from it.
        const bool relative = command == NavigationCommand::Back || command == NavigationCommand::Forward;
        // First and Last use 0 and never read the label, so they still work when its text is not a
        // valid position.
        const int shown = relative ? posizioneMostrata() : 0;
        const NavigationTarget target = NavigationTargetOf(command, shown, NumeroSchede(archivio));
        // Done before the test for a target, since the position may have to be forgotten even when
        // there is no card to show.
        if (target.forgetPosition)
            ui->lblPosizione->clear();
        // Position 0 means there is nothing to read; the user gets a message only when the archive
        // is empty.
        if (target.position == 0) {
            ChiudiArchivio(archivio);
            if (target.emptyArchive)
                databaseVuoto();
            return;
        }
        const TSchedaArticolo scheda = LeggiScheda(archivio, target.position);
        ChiudiArchivio(archivio);
        MostraScheda(scheda, target.position);
    });
}

void TfrmArticoli::cmdPrimoClick()
{
    navigate(NavigationCommand::First);
}

void TfrmArticoli::cmdIndietroClick()
{
    navigate(NavigationCommand::Back);
}

void TfrmArticoli::cmdAvantiClick()
{
    navigate(NavigationCommand::Forward);
}

void TfrmArticoli::cmdUltimoClick()
{
    navigate(NavigationCommand::Last);
}

void TfrmArticoli::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored. Going on would wipe the card being edited.
    if (event->spontaneous())
        return;
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(backgroundTile()));
    setPalette(background);
    // Makes the widget paint the palette's Window brush, here the tiled picture, before its own
    // contents.
    setAutoFillBackground(true);
    PulisciScheda();
    ui->txtCodice->setFocus();
}

void TfrmArticoli::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CentrePanel(ui->panContainer, this);
}

// Reached from btnEsci through close() and from the window's own close button alike, so the
// launcher comes back either way.
void TfrmArticoli::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_ctx.links.showLauncher();
}
