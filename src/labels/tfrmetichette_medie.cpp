/*
 * Runs the label editor window: typed or imported text goes into the boxes, the description also
 * into the QR control, and printing gathers both into a sheet for the preview. The handlers here
 * set the symbol on request, on an import and on clearing, not at each keystroke. Showing the
 * window starts afresh with empty boxes, and closing it calls up the launcher and hides it.
 */
#include "labels/tfrmetichette_medie.h"
#include "ui_tfrmetichette_medie.h"

#include "labels/foglioetichette.h"
#include "labels/stampaetichette.h"
#include "labels/tfrmcalibrazione.h"
#include "platform/appcontext.h"
#include "platform/centring.h"
#include "platform/colors.h"
#include "platform/fieldbehaviour.h"
#include "platform/textrules.h"
#include "platform/typingfilters.h"
#include "qr/codiceqrstampa.h"
#include "qr/printsymbol.h"
#include "report/reportrenderer.h"

#include <QCloseEvent>
#include <QPainter>

TfrmEtichette_Medie::TfrmEtichette_Medie(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmEtichette_Medie>())
{
    m_ui->setupUi(this);
    SetUpPrintSymbol(*m_ui->barCodiceQR);
    setWindowState(Qt::WindowMaximized);

    // Enter walks the same chain as Tab; on the description it goes to "Crea codice QR".
    QWidget* chain[] = {m_ui->txtRigo01, m_ui->txtRigo02, m_ui->txtRigo03,      m_ui->txtRigo04,
                        m_ui->txtRigo05, m_ui->txtRigo06, m_ui->txtDescrizione, m_ui->btnCreaQR};
    // The last widget of the chain, the button, serves just as a target: the loop gives it no
    // highlight and no Enter target of its own.
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        AttachHighlight(chain[i], velmora::colors::GradientInactiveCaption);
        AttachEnterTarget(chain[i], chain[i + 1]);
    }
    // An imported card fills the boxes: each then shows the start of its text.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        AttachTypingLimit(box, box->maxLength());

    connect(m_ui->btnEsci, &ClickablePicture::clicked, this, &TfrmEtichette_Medie::btnEsciClick);
    connect(m_ui->btnCreaQR, &QPushButton::clicked, this, &TfrmEtichette_Medie::btnCreaQRClick);
    connect(m_ui->btnCancella, &ClickablePicture::clicked, this, &TfrmEtichette_Medie::btnCancellaClick);
    connect(m_ui->btnGuida, &ClickablePicture::clicked, this, &TfrmEtichette_Medie::btnGuidaClick);
    connect(m_ui->btnImporta, &ClickablePicture::clicked, this, &TfrmEtichette_Medie::btnImportaClick);
    connect(m_ui->btnStampa, &QPushButton::clicked, this, &TfrmEtichette_Medie::btnStampaClick);
    connect(m_ui->btnCalibrazione, &QPushButton::clicked, this, &TfrmEtichette_Medie::btnCalibrazioneClick);
}

TfrmEtichette_Medie::~TfrmEtichette_Medie() = default;

std::array<QLineEdit*, 6> TfrmEtichette_Medie::righe() const
{
    return {m_ui->txtRigo01, m_ui->txtRigo02, m_ui->txtRigo03, m_ui->txtRigo04, m_ui->txtRigo05, m_ui->txtRigo06};
}

void TfrmEtichette_Medie::CompilaEtichetta(const std::array<QString, 6>& testi, const QString& descrizione)
{
    const auto boxes = righe();
    for (std::size_t n = 0; n < boxes.size(); ++n)
        boxes[n]->setText(TrimBlanks(testi[n]));
    m_ui->txtDescrizione->setText(TrimBlanks(descrizione));
    // The symbol takes its text from the box, not from the parameter: a line edit cuts text at its
    // maxLength, and the symbol has to match what is shown.
    m_ui->barCodiceQR->setText(TrimBlanks(m_ui->txtDescrizione->text()));
}

void TfrmEtichette_Medie::svuotaEditor()
{
    m_ui->txtDescrizione->clear();
    for (QLineEdit* box : righe())
        box->clear();
    m_ui->barCodiceQR->setText(TrimBlanks(m_ui->txtDescrizione->text()));
}

void TfrmEtichette_Medie::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; what the user has typed must survive it.
    if (event->spontaneous())
        return;
    // The look of btnSfondo is kept as a picture that paintEvent tiles over the window; as long as
    // there is none, a plain colour is painted.
    m_sfondo = m_ui->btnSfondo->grab();
    svuotaEditor();
    m_ui->txtInizio->setValue(1);
    m_ui->txtRigo01->setFocus(Qt::OtherFocusReason);
}

void TfrmEtichette_Medie::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_sfondo.isNull())
        painter.fillRect(rect(), velmora::colors::SkyBlue);
    else
        painter.drawTiledPixmap(rect(), m_sfondo);
}

void TfrmEtichette_Medie::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CentrePanel(m_ui->panContainer, this);
}

void TfrmEtichette_Medie::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_ctx.links.showLauncher();
    hide();
}

void TfrmEtichette_Medie::btnEsciClick()
{
    close();
}

void TfrmEtichette_Medie::btnCreaQRClick()
{
    m_ui->barCodiceQR->setText(TrimBlanks(m_ui->txtDescrizione->text()));
}

void TfrmEtichette_Medie::btnCancellaClick()
{
    svuotaEditor();
}

void TfrmEtichette_Medie::btnGuidaClick()
{
    m_ctx.links.showHelp(this, HelpPage::LabelSheet);
}

void TfrmEtichette_Medie::btnImportaClick()
{
    m_ctx.links.openLabelImport(this);
}

void TfrmEtichette_Medie::btnStampaClick()
{
    // A false result ends the print before a sheet is built.
    if (!WriteQrBitmapForPrint(m_ctx, this, *m_ui->barCodiceQR, m_ui->txtDescrizione->text()))
        return;
    EtichettaTesti testi;
    const auto boxes = righe();
    // The texts go in as typed, because CompilaFoglioEtichette trims them.
    for (std::size_t n = 0; n < boxes.size(); ++n)
        testi.righe[n] = boxes[n]->text();
    testi.descrizione = m_ui->txtDescrizione->text();

    ReportTemplate foglio = ModelloFoglioEtichette();
    CompilaFoglioEtichette(foglio, testi, m_ui->barCodiceQR->symbolForPrint());
    // The sheet arrives filled on its twelve positions, and the job takes those before txtInizio
    // off the first copy. The calibration is read from the file at each print, so values just
    // saved in the dialog count without reopening this window.
    m_ctx.reports->preview(this, foglio.title, ReportPageLayout(foglio),
                           FoglioRipetutoJob(foglio, m_ui->txtInizio->value(), LeggiCalibrazione(m_ctx.programFolder)));
}

void TfrmEtichette_Medie::btnCalibrazioneClick()
{
    TfrmCalibrazione dialog(m_ctx, this);
    // The result can be ignored: the dialog saves by itself, and the next print reads the file
    // again.
    dialog.exec();
}
