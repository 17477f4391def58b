#include "register/tfrmarticoli.h"
#include "ui_tfrmarticoli.h"

#include "archive/archivio.h"
#include "archive/importi.h"
#include "platform/appcontext.h"
#include "platform/centring.h"
#include "platform/colors.h"
#include "platform/fieldbehaviour.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "qr/printsymbol.h"
#include "register/lineainfo.h"
#include "register/regolecaselle.h"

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
    const char* messaggio;
};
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
    m_ui->setupUi(this);
    SetUpPrintSymbol(*m_ui->barCodiceQR);
    setWindowState(Qt::WindowMaximized);
    AttachRegoleCaselle(this);
    AttachLineaInfo(this, m_ui->lblInfo);
    connectCommands();
}

TfrmArticoli::~TfrmArticoli() = default;

void TfrmArticoli::connectCommands()
{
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
    for (QLineEdit* box : {m_ui->txtGiacenza, m_ui->txtAvviso})
        connect(box, &QLineEdit::textChanged, this, &TfrmArticoli::aggiornaAvvisoSottoscorta);
}

QLineEdit* TfrmArticoli::Casella(Campo campo) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(InfoCampo(campo).box));
}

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
    aggiornaAvvisoSottoscorta();
}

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
    aggiornaAvvisoSottoscorta();
}

TSchedaArticolo TfrmArticoli::schedaDalleCaselle() const
{
    TSchedaArticolo scheda;
    for (int i = 0; i < NumeroCampi; ++i) {
        const auto campo = static_cast<Campo>(i);
        scheda.setText(campo, TrimBlanks(Casella(campo)->text()));
    }
    return scheda;
}

void TfrmArticoli::mostraCodiceQR(const QString& descrizione)
{
    m_ui->barCodiceQR->setText(descrizione);
}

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

void TfrmArticoli::conGuardia(const std::function<void()>& azione)
{
    try {
        azione();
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
    if (TrimBlanks(m_ui->lblPosizione->text()).isEmpty()) {
        m_ctx.messages->warning(this, QStringLiteral("Operazione non applicabile"),
                                QStringLiteral("La duplicazione di una scheda può avvenire soltanto dopo che "
                                               "questa è stata inserita in archivio."));
        return;
    }
    // The data on screen stay: the next save appends them as a new card.
    m_ui->lblPosizione->clear();
    aggiornaAvvisoSottoscorta();
    m_ctx.messages->information(
        this, QStringLiteral("Scheda pronta per la duplicazione"),
        QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\n"
                       "Al termine premere Salva per inserire la scheda in archivio."));
    m_ui->txtCodice->setFocus();
}

void TfrmArticoli::btnSalvaClick()
{
    // Leaving the box being edited runs its leave rule before anything is read.
    m_ui->panContainer->setFocus();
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
        mostraCodiceQR(TrimBlanks(m_ui->txtDescrizione->text()));
        const int posizione = posizioneMostrata();
        const bool salvata = salvaConMovimenti(scheda, posizione);
        ChiudiArchivio(archivio);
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

bool TfrmArticoli::salvaConMovimenti(const TSchedaArticolo& scheda, int posizione)
{
    try {
        m_ui->lblPosizione->setText(QString::number(m_salvaScheda(scheda, posizione, m_passiGiacenza)));
    } catch (const CardSaveRefused& refused) {
        m_ctx.messages->warning(this, refused.caption(), refused.message());
        return false;
    }
    m_passiGiacenza.clear();
    aggiornaAvvisoSottoscorta();
    return true;
}

void TfrmArticoli::aggiornaAvvisoSottoscorta()
{
    const QString giacenza = TrimBlanks(m_ui->txtGiacenza->text());
    const QString avviso = TrimBlanks(m_ui->txtAvviso->text());
    // Only a card of the archive is in stock; a new card is not warned about.
    const bool sottoscorta =
        !TrimBlanks(m_ui->lblPosizione->text()).isEmpty() && JudgeBelowMinimum(giacenza, avviso).value_or(false);
    AttachHighlight(m_ui->txtGiacenza,
                    sottoscorta ? velmora::colors::BelowMinimum : velmora::colors::GradientInactiveCaption);
    if (m_ui->lblGiacenza->property("sottoscorta").toBool() != sottoscorta) {
        m_ui->lblGiacenza->setProperty("sottoscorta", sottoscorta);
        m_ui->lblGiacenza->style()->unpolish(m_ui->lblGiacenza);
        m_ui->lblGiacenza->style()->polish(m_ui->lblGiacenza);
    }
    SetLineaInfoRiposo(m_ui->lblInfo,
                       sottoscorta ? QStringLiteral("Sottoscorta: giacenza %1, avviso a %2").arg(giacenza, avviso)
                                   : QString());
}

void TfrmArticoli::btnEsciClick()
{
    close();
}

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
        const int shown = relative ? posizioneMostrata() : 0;
        const NavigationTarget target = NavigationTargetOf(command, shown, NumeroSchede(archivio));
        if (target.forgetPosition)
            m_ui->lblPosizione->clear();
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
    if (event->spontaneous())
        return;
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(backgroundTile()));
    setPalette(background);
    setAutoFillBackground(true);
    PulisciScheda();
    m_ui->txtCodice->setFocus();
}

void TfrmArticoli::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CentrePanel(m_ui->panContainer, this);
}

void TfrmArticoli::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_ctx.links.showLauncher();
}
