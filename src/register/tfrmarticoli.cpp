/*
 * Runs the article card window: it shows a card in its boxes, gathers the boxes into an edit,
 * saves it and moves through the archive. The position label decides what the card is: blank means
 * new, a number means a stored card. MostraScheda keeps the card both as read and as shown; saving
 * uses the pair to tell real edits from trimmed blanks, and a timer compares the first with the
 * archive to notice changes from other workstations. Archive work started by the user runs inside
 * conGuardia, which turns exceptions into messages.
 */
#include "register/tfrmarticoli.h"
#include "ui_tfrmarticoli.h"

#include "archive/archivio.h"
#include "archive/fieldlinebreaks.h"
#include "archive/importi.h"
#include "ledger/ledgererror.h"
#include "platform/appcontext.h"
#include "platform/centring.h"
#include "platform/colors.h"
#include "platform/fieldbehaviour.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "qr/printsymbol.h"
#include "register/lineainfo.h"
#include "register/regolecaselle.h"
#include "register/tfrmconflitti.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QSvgRenderer>
#include <QTimer>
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
    const char* messaggio;
};
// The messages hold accented letters in UTF-8 and must be read with QString::fromUtf8, as
// btnSalvaClick does; Latin-1 would garble them.
constexpr Obbligatoria kObbligatorie[] = {
    {Campo::Codice, "Attenzione: per salvare la scheda è necessario indicare il codice dell'articolo."},
    {Campo::Tipologia, "Attenzione: per salvare la scheda è necessario indicare la tipologia di articolo."},
    {Campo::Marca, "Attenzione: per salvare la scheda è necessario indicare la marca e il modello dell'articolo."},
    {Campo::Descrizione,
     "Attenzione: per salvare la scheda è necessario indicare la descrizione dell'articolo per generare il codice QR."},
};

} // namespace

TfrmArticoli::TfrmArticoli(AppContext& ctx, CardSaver saver, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmArticoli>()), m_salvaScheda(std::move(saver))
{
    // Must come first: the calls below look up or use the widgets it creates.
    m_ui->setupUi(this);
    SetUpPrintSymbol(*m_ui->barCodiceQR);
    setWindowState(Qt::WindowMaximized);
    AttachRegoleCaselle(this);
    AttachLineaInfo(this, m_ui->lblInfo);
    connectCommands();

    // The bar over the card when another workstation changed it while the user edits it.
    m_barraModificata = new QFrame(this);
    m_barraModificata->setObjectName(QStringLiteral("panModificata"));
    m_barraModificata->setStyleSheet(
        QStringLiteral("QFrame#panModificata { background: #FFF4C2; border-bottom: 1px solid #C8A800; }"));
    auto* barra = new QHBoxLayout(m_barraModificata);
    auto* testo = new QLabel(QStringLiteral("La scheda è stata modificata da un'altra postazione"), m_barraModificata);
    testo->setObjectName(QStringLiteral("lblModificata"));
    auto* ricarica = new QPushButton(QStringLiteral("Ricarica"), m_barraModificata);
    ricarica->setObjectName(QStringLiteral("btnRicarica"));
    barra->addWidget(testo, 1);
    barra->addWidget(ricarica);
    connect(ricarica, &QPushButton::clicked, this, &TfrmArticoli::btnRicaricaClick);
    // The bar belongs to no layout; sorvegliaScheda gives it its place and width each time it
    // shows it.
    m_barraModificata->hide();

    // Only prepared here: showEvent starts the timer and hideEvent stops it.
    m_sorveglianza = new QTimer(this);
    m_sorveglianza->setInterval(kIntervalloSorveglianza);
    connect(m_sorveglianza, &QTimer::timeout, this, &TfrmArticoli::sorvegliaScheda);
}

// Defined here, where Ui::TfrmArticoli is a complete type, as the unique_ptr needs to delete it.
TfrmArticoli::~TfrmArticoli() = default;

void TfrmArticoli::connectCommands()
{
    // Pairs each clickable picture with its handler; a new picture command needs just one more
    // row, as the loop below connects them alike.
    const std::pair<ClickablePicture*, void (TfrmArticoli::*)()> pictures[] = {
        {m_ui->btnNuovo, &TfrmArticoli::btnNuovoClick},
        {m_ui->btnDuplica, &TfrmArticoli::btnDuplicaClick},
        {m_ui->btnSalva, &TfrmArticoli::btnSalvaClick},
        {m_ui->btnCartella, &TfrmArticoli::btnCartellaClick},
        {m_ui->btnTrova, &TfrmArticoli::btnTrovaClick},
        {m_ui->btnStampa, &TfrmArticoli::btnStampaClick},
        {m_ui->btnSottoscorta, &TfrmArticoli::btnSottoscortaClick},
        {m_ui->btnEsporta, &TfrmArticoli::btnEsportaClick},
        {m_ui->btnInventario, &TfrmArticoli::btnInventarioClick},
        {m_ui->btnInventarioFisico, &TfrmArticoli::btnInventarioFisicoClick},
        {m_ui->btnGuida, &TfrmArticoli::btnGuidaClick},
        {m_ui->btnEsci, &TfrmArticoli::btnEsciClick},
        {m_ui->cmdPrimo, &TfrmArticoli::cmdPrimoClick},
        {m_ui->cmdIndietro, &TfrmArticoli::cmdIndietroClick},
        {m_ui->cmdAvanti, &TfrmArticoli::cmdAvantiClick},
        {m_ui->cmdUltimo, &TfrmArticoli::cmdUltimoClick},
        {m_ui->cmdAggiungi, &TfrmArticoli::cmdAggiungiClick},
        {m_ui->cmdSottrai, &TfrmArticoli::cmdSottraiClick},
        {m_ui->cmdCodFisc, &TfrmArticoli::cmdCodFiscClick},
        {m_ui->cmdIva, &TfrmArticoli::cmdIvaClick},
        {m_ui->cmdEmail, &TfrmArticoli::cmdEmailClick},
        {m_ui->btnScansione, &TfrmArticoli::btnScansioneClick},
    };
    for (const auto& [picture, slot] : pictures)
        connect(picture, &ClickablePicture::clicked, this, slot);
    connect(m_ui->btnValore, &QPushButton::clicked, this, &TfrmArticoli::btnValoreClick);
    connect(m_ui->btnCreaQR, &QPushButton::clicked, this, &TfrmArticoli::btnCreaQRClick);
    // The scan box shows the focus like every box, but none of their typing rules apply to it:
    // it takes whatever the scanner types. Tab passes it by; F2 and its button reach it.
    AttachHighlight(m_ui->txtScansione, velmora::colors::GradientInactiveCaption);
    m_ui->txtScansione->setFocusPolicy(Qt::ClickFocus);
    connect(m_ui->txtScansione, &QLineEdit::returnPressed, this, &TfrmArticoli::txtScansioneEnter);
    auto* scan = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(scan, &QShortcut::activated, this, &TfrmArticoli::btnScansioneClick);
    connect(m_ui->btnMovimenti, &QPushButton::clicked, this, &TfrmArticoli::btnMovimentiClick);
    // textChanged fires for typing and for setText alike, so the below-minimum warning follows
    // both the user and the code.
    for (QLineEdit* box : {m_ui->txtGiacenza, m_ui->txtAvviso})
        connect(box, &QLineEdit::textChanged, this, &TfrmArticoli::aggiornaAvvisoSottoscorta);
}

// Callers use the result without a null test, so the form must contain a box for every field.
QLineEdit* TfrmArticoli::Casella(Campo campo) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(InfoCampo(campo).box));
}

// Turns the window into a new card. Clearing the position label is the decisive step: from then on
// posizioneMostrata gives 0 and a save passes that position. The remembered cards are left alone,
// since this class compares them just for positions above 0.
void TfrmArticoli::PulisciScheda()
{
    for (const CampoInfo& campo : CampiScheda())
        findChild<QLineEdit*>(QString::fromLatin1(campo.box))->clear();
    m_ui->txtGiacenza->setText(QStringLiteral("0"));
    m_ui->txtAvviso->setText(QStringLiteral("0"));
    m_ui->txtCosto->setText(QStringLiteral("0,00"));
    m_ui->txtValore->setText(QStringLiteral("0,00"));
    mostraCodiceQR(QString());
    m_ui->lblPosizione->clear();
    m_passiGiacenza.clear();
    m_avvisoPostazione.clear();
    m_barraModificata->hide();
    // The setText calls above may already have refreshed the warning while the old position was
    // still shown; this last call sees position and notice gone.
    aggiornaAvvisoSottoscorta();
}

// Shows a stored card and makes it the new starting point for edits: recorded stock steps, notice
// and bar of the previous card go. posizione must be the card's place in the archive, because
// later saves and the timer rely on it.
void TfrmArticoli::MostraScheda(const TSchedaArticolo& scheda, int posizione)
{
    for (int i = 0; i < NumeroCampi; ++i) {
        const auto campo = static_cast<Campo>(i);
        QLineEdit* box = Casella(campo);
        box->setText(TrimBlanks(scheda.text(campo)));
        box->setCursorPosition(0); // also where the text was the same and the caret went to its end
    }
    mostraCodiceQR(TrimBlanks(m_ui->txtDescrizione->text()));
    m_ui->lblPosizione->setText(QString::number(posizione));
    m_passiGiacenza.clear();
    // Kept exactly as read, blanks included: it is the base of the next save and what the timer
    // compares with the archive.
    m_schedaLetta = scheda;
    // Read back from the boxes instead of copied from scheda, so that what showing a text changes,
    // such as trimmed blanks, is not taken for an edit by the user.
    m_schedaMostrata = schedaDalleCaselle();
    m_avvisoPostazione.clear();
    m_barraModificata->hide();
    aggiornaAvvisoSottoscorta();
}

// Takes the boxes as they stand, trimmed but otherwise unchecked; btnSalvaClick makes its checks
// before this is used for a save.
TSchedaArticolo TfrmArticoli::schedaDalleCaselle() const
{
    TSchedaArticolo scheda;
    for (int i = 0; i < NumeroCampi; ++i) {
        const auto campo = static_cast<Campo>(i);
        scheda.setText(campo, TrimBlanks(Casella(campo)->text()));
    }
    return scheda;
}

// Bundles what a save needs: the card as it was read, the card as it is now, the stock and the
// steps recorded since the card was shown. Position 0 skips the loop, as a new card has no stored
// fields to keep.
CardEdit TfrmArticoli::modificaDalleCaselle(int posizione) const
{
    CardEdit edit;
    edit.position = posizione;
    edit.base = m_schedaLetta;
    edit.card = schedaDalleCaselle();
    edit.stock = WholeStock(m_ui->txtGiacenza->text());
    edit.steps = m_passiGiacenza;
    // A box shows its field without the blanks around it: left as shown, the field is unchanged.
    for (int i = 0; posizione > 0 && i < NumeroCampi; ++i) {
        const auto campo = static_cast<Campo>(i);
        // Stored " Vite " is shown as "Vite". If the box still says "Vite", the stored bytes go
        // back into the edit, blanks included; otherwise an untouched field would differ from its
        // base and pass for a change.
        if (edit.card.bytes(campo) == m_schedaMostrata.bytes(campo))
            edit.card.setBytes(campo, m_schedaLetta.bytes(campo));
    }
    return edit;
}

// Recorded stock steps count as unsaved even when the boxes read just as they were shown.
bool TfrmArticoli::modificheNonSalvate() const
{
    return !m_passiGiacenza.empty() || schedaDalleCaselle().data() != m_schedaMostrata.data();
}

void TfrmArticoli::mostraCodiceQR(const QString& descrizione)
{
    m_ui->barCodiceQR->setText(descrizione);
}

// Gives 0 for a new card and throws for any text that is not a whole number from 1 on. Call it
// inside conGuardia, which reports the exception; sorvegliaScheda, outside it, reads the label
// itself.
int TfrmArticoli::posizioneMostrata() const
{
    const QString text = TrimBlanks(m_ui->lblPosizione->text());
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int posizione = text.toInt(&ok);
    if (!ok || posizione < 1)
        throw std::invalid_argument("posizione della scheda non valida");
    return posizione;
}

// Runs an action and reports its failure in a message box, so no standard exception leaves a
// handler that uses it. The specific handlers must stay above the one for std::exception, which
// would take whatever derives from it. That last one also covers the invalid position thrown by
// posizioneMostrata, under the archive's message.
void TfrmArticoli::conGuardia(const std::function<void()>& azione)
{
    try {
        azione();
    } catch (const ArchivioError& error) {
        m_ctx.messages->warning(this, QStringLiteral("Archivio inaccessibile"), ArchiveErrorMessage(error));
    } catch (const LedgerError& error) {
        m_ctx.messages->warning(this, QStringLiteral("Registro movimenti non disponibile"), LedgerErrorMessage(error));
    } catch (const std::exception&) {
        m_ctx.messages->warning(this, QStringLiteral("Archivio inaccessibile"), ArchiveUnreachableText());
    }
}

void TfrmArticoli::databaseVuoto()
{
    m_ctx.messages->information(this, QStringLiteral("Database vuoto"),
                                QStringLiteral("L'archivio non contiene nessuna scheda."));
}

void TfrmArticoli::btnNuovoClick()
{
    PulisciScheda();
    m_ui->txtCodice->setFocus();
}

void TfrmArticoli::btnDuplicaClick()
{
    // A blank position means the card is already a new one, with nothing stored to duplicate.
    if (TrimBlanks(m_ui->lblPosizione->text()).isEmpty()) {
        m_ctx.messages->warning(this, QStringLiteral("Operazione non applicabile"),
                                QStringLiteral("La duplicazione di una scheda può avvenire soltanto dopo che "
                                               "questa è stata inserita in archivio."));
        return;
    }
    // The data on screen stay: the next save appends them as a new card.
    m_ui->lblPosizione->clear();
    // Clearing the label triggers no refresh by itself, and a card without a position must lose
    // its below-minimum warning.
    aggiornaAvvisoSottoscorta();
    m_ctx.messages->information(
        this, QStringLiteral("Scheda pronta per la duplicazione"),
        QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\n"
                       "Al termine premere Salva per inserire la scheda in archivio."));
    m_ui->txtCodice->setFocus();
}

// Saves in a fixed order: finish the box being edited, recompute the value, check the required
// fields, look for control characters, then write. The first failed check puts the focus in its
// box and ends the attempt before anything reaches the archive.
void TfrmArticoli::btnSalvaClick()
{
    // Leaving the box being edited runs its leave rule before anything is read.
    m_ui->panContainer->setFocus();
    // Rewrites cost, stock and value first, so the checks and the save see the same texts the user
    // ends up with.
    btnValoreClick();
    for (const Obbligatoria& o : kObbligatorie) {
        QLineEdit* box = Casella(o.campo);
        if (TrimBlanks(box->text()).isEmpty()) {
            m_ctx.messages->warning(this, QStringLiteral("Dati incompleti"), QString::fromUtf8(o.messaggio));
            box->setFocus();
            return;
        }
    }
    // A pasted control character would reach the terminal, mail headers and the exports.
    for (int i = 0; i < NumeroCampi; ++i) {
        const auto campo = static_cast<Campo>(i);
        QLineEdit* box = Casella(campo);
        // A negative result means no forbidden character; 0 is itself a character code, hence the
        // test for 0 and above. Which line breaks are allowed depends on the field.
        if (const int control = ForbiddenControl(TrimBlanks(box->text()), LineBreaksOf(campo)); control >= 0) {
            m_ctx.messages->warning(this, QStringLiteral("Dati non validi"),
                                    QStringLiteral("Attenzione: la casella contiene un carattere di controllo "
                                                   "(n. %1) che non si può salvare.\n\nToglierlo e salvare di nuovo.")
                                        .arg(control));
            box->setFocus();
            return;
        }
    }
    conGuardia([this] {
        mostraCodiceQR(TrimBlanks(m_ui->txtDescrizione->text()));
        // Read before saving: afterwards MostraScheda has written a position in the label, and a
        // new card could no longer be told from an updated one in the messages below.
        const int posizione = posizioneMostrata();
        if (!salvaConMovimenti(posizione))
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

// Returns true once the card is stored and shown again. It returns false when the user leaves the
// conflict dialog or the save is refused; the boxes then keep what was typed, so the user can try
// again. Other exceptions pass to the conGuardia around the call.
bool TfrmArticoli::salvaConMovimenti(int posizione)
{
    CardEdit edit = modificaDalleCaselle(posizione);
    CardEditOutcome esito;
    bool scelte = false; // the user chose between their values and another workstation's
    try {
        esito = m_salvaScheda(edit);
        // Fields both workstations changed: the user keeps either, then the save merges again.
        while (!esito.saved()) {
            scelte = true;
            // No value means the user gave up. Otherwise the choices tell which of the conflicting
            // fields keep the user's text.
            const std::optional<std::vector<bool>> tieniMio = ChooseConflicts(esito.conflicts, this);
            if (!tieniMio)
                return false;
            edit = ResolveConflicts(edit, esito, *tieniMio);
            // This save can meet conflicts again if the card changed while the dialog was open, so
            // the loop goes on until one attempt is stored.
            esito = m_salvaScheda(edit);
        }
    } catch (const CardSaveRefused& refused) {
        m_ctx.messages->warning(this, refused.caption(), refused.message());
        return false;
    }
    // The card as stored, with what another workstation changed meanwhile.
    MostraScheda(esito.stored, esito.position);
    // Must follow MostraScheda, which clears the notice.
    if (esito.mergedOthers || scelte)
        mostraAvvisoPostazione(QStringLiteral("Scheda aggiornata anche da un'altra postazione: modifiche unite"));
    return true;
}

// The notice is kept in a member because the line is rebuilt at every change of stock or minimum;
// it lasts until another card is shown or the boxes are emptied.
void TfrmArticoli::mostraAvvisoPostazione(const QString& testo)
{
    m_avvisoPostazione = testo;
    aggiornaAvvisoSottoscorta();
}

// Runs at each tick of the timer: reads the shown card again and, if the archive holds something
// else, reloads it when the user has changed nothing, or shows the bar when there are unsaved
// edits.
void TfrmArticoli::sorvegliaScheda()
{
    // Not while a dialog of the register is open: the card under it stays as the dialog found it.
    if (!isVisible() || QApplication::activeModalWidget())
        return;
    const QString testo = TrimBlanks(m_ui->lblPosizione->text());
    // Blank or unreadable text gives 0 and ends the tick quietly; posizioneMostrata would throw
    // here, outside conGuardia.
    const int posizione = testo.toInt();
    if (posizione < 1)
        return;
    TSchedaArticolo ora;
    try {
        ora = ReadOneCard(m_ctx.programFolder, posizione);
    } catch (const std::exception&) {
        return; // an archive out of reach now is said by the next action on it
    }
    // Compared with the card as read, not as shown: trimmed blanks would otherwise look like a
    // change at every tick.
    if (ora.data() == m_schedaLetta.data())
        return;
    // The edits stay, and so does m_schedaLetta: a later save still starts from the version the
    // user saw, which is what lets it find fields changed on both sides. The next tick finds the
    // same difference and shows the bar again.
    if (modificheNonSalvate()) {
        m_barraModificata->setGeometry(0, 0, width(), m_barraModificata->sizeHint().height());
        // The bar is not in a layout, so it must be lifted above the panel it overlaps.
        m_barraModificata->raise();
        m_barraModificata->show();
        return;
    }
    MostraScheda(ora, posizione);
    mostraAvvisoPostazione(QStringLiteral("Scheda ricaricata: modificata da un'altra postazione"));
}

// Replaces the boxes with the stored card, dropping the unsaved edits; MostraScheda also hides the
// bar.
void TfrmArticoli::btnRicaricaClick()
{
    const int posizione = TrimBlanks(m_ui->lblPosizione->text()).toInt();
    if (posizione < 1)
        return;
    conGuardia([this, posizione] {
        // The read comes before any box changes, so if it fails the edits and the bar stay.
        MostraScheda(ReadOneCard(m_ctx.programFolder, posizione), posizione);
        mostraAvvisoPostazione(QStringLiteral("Scheda ricaricata: modificata da un'altra postazione"));
    });
}

// Rebuilds the stock warning from the texts on screen: highlight, caption style and resting text
// of the help line. It must run after any change to the position label or the notice, as neither
// triggers it; the stock and minimum boxes do so through textChanged.
void TfrmArticoli::aggiornaAvvisoSottoscorta()
{
    const QString giacenza = TrimBlanks(m_ui->txtGiacenza->text());
    const QString avviso = TrimBlanks(m_ui->txtAvviso->text());
    // Only a card of the archive is in stock; a new card is not warned about.
    const bool sottoscorta =
        !TrimBlanks(m_ui->lblPosizione->text()).isEmpty() && JudgeBelowMinimum(giacenza, avviso).value_or(false);
    AttachHighlight(m_ui->txtGiacenza,
                    sottoscorta ? velmora::colors::BelowMinimum : velmora::colors::GradientInactiveCaption);
    // A style sheet does not notice a changed property by itself, so the label is unpolished and
    // polished again, and just when the state flips, since this runs at every keystroke in the two
    // boxes.
    if (m_ui->lblGiacenza->property("sottoscorta").toBool() != sottoscorta) {
        m_ui->lblGiacenza->setProperty("sottoscorta", sottoscorta);
        m_ui->lblGiacenza->style()->unpolish(m_ui->lblGiacenza);
        m_ui->lblGiacenza->style()->polish(m_ui->lblGiacenza);
    }
    QString riposo =
        sottoscorta ? QStringLiteral("Sottoscorta: giacenza %1, avviso a %2").arg(giacenza, avviso) : QString();
    // The notice goes first: with stock 3, minimum 5 and a warning due, the line reads the notice,
    // a dash, then "Sottoscorta: giacenza 3, avviso a 5". With neither, the empty text gives the
    // line back to the hints.
    if (!m_avvisoPostazione.isEmpty())
        riposo = riposo.isEmpty() ? m_avvisoPostazione : m_avvisoPostazione + QStringLiteral(" — ") + riposo;
    SetLineaInfoRiposo(m_ui->lblInfo, riposo);
}

void TfrmArticoli::btnEsciClick()
{
    close();
}

// Puts back all three texts that ComputeValue returns, so cost and stock may change on screen
// along with the value.
void TfrmArticoli::btnValoreClick()
{
    const ValueComputation v = ComputeValue(m_ui->txtCosto->text(), m_ui->txtGiacenza->text(), m_ui->txtValore->text());
    m_ui->txtCosto->setText(v.cost);
    m_ui->txtGiacenza->setText(v.stock);
    m_ui->txtValore->setText(v.value);
}

void TfrmArticoli::btnCreaQRClick()
{
    mostraCodiceQR(TrimBlanks(m_ui->txtDescrizione->text()));
}

// Navigation: each button opens the archive, reads at most one card, closes it, and only then
// shows the card, so a failure leaves the boxes as they were.

void TfrmArticoli::navigate(NavigationCommand command)
{
    conGuardia([this, command] {
        Archivio archivio = ApriArchivio(m_ctx.programFolder);
        // The position shown matters only to the arrows that move from it.
        const bool relative = command == NavigationCommand::Back || command == NavigationCommand::Forward;
        // First and Last skip the label, so an invalid position there cannot stop them.
        const int shown = relative ? posizioneMostrata() : 0;
        // With card 3 of 5 shown, Forward gives 4 and Last gives 5. On a new card the label is
        // blank, shown is 0, and Back gives 1.
        const NavigationTarget target = NavigationTargetOf(command, shown, NumeroSchede(archivio));
        // The boxes keep their text, but without a position the next save treats the card as new.
        if (target.forgetPosition)
            m_ui->lblPosizione->clear();
        if (target.position == 0) {
            // Closed before the message box, which would otherwise hold the archive open until the
            // user answers.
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

// Prepares the window each time the program shows it: background, empty boxes, focus on the code
// and the timer running.
void TfrmArticoli::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // going on would wipe the card being edited.
    if (event->spontaneous())
        return;
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(backgroundTile()));
    setPalette(background);
    setAutoFillBackground(true);
    PulisciScheda();
    m_ui->txtCodice->setFocus();
    m_sorveglianza->start();
}

void TfrmArticoli::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising leaves the timer running, as showEvent would not start it again on the way back;
    // hiding by the program stops it.
    if (!event->spontaneous())
        m_sorveglianza->stop();
}

void TfrmArticoli::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel has a place of its own, not one from a layout, so each new window size must centre
    // it again.
    CentrePanel(m_ui->panContainer, this);
}

// Both btnEsci, through close(), and the window's own close button arrive here, so the launcher
// comes back either way.
void TfrmArticoli::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_ctx.links.showLauncher();
}
