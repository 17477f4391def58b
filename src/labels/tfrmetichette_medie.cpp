#include "labels/tfrmetichette_medie.h"
#include "ui_tfrmetichette_medie.h"

#include "archive/codiceqrstampa.h"
#include "labels/foglioetichette.h"
#include "labels/stampaetichette.h"
#include "labels/tfrmcalibrazione.h"
#include "platform/appcontext.h"
#include "platform/centring.h"
#include "platform/colors.h"
#include "platform/fieldbehaviour.h"
#include "platform/textrules.h"
#include "platform/typingfilters.h"
#include "qr/printsymbol.h"
#include "report/reportrenderer.h"

#include <QCloseEvent>
#include <QPainter>

TfrmEtichette_Medie::TfrmEtichette_Medie(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), ui(std::make_unique<Ui::TfrmEtichette_Medie>())
{
    ui->setupUi(this);
    SetUpPrintSymbol(*ui->barCodiceQR);
    setWindowState(Qt::WindowMaximized);

    // Enter walks the same chain as Tab; on the description it goes to "Crea codice QR".
    QWidget* chain[] = {ui->txtRigo01, ui->txtRigo02, ui->txtRigo03,      ui->txtRigo04,
                        ui->txtRigo05, ui->txtRigo06, ui->txtDescrizione, ui->btnCreaQR};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        AttachHighlight(chain[i], velmora::colors::GradientInactiveCaption);
        AttachEnterTarget(chain[i], chain[i + 1]);
    }
    // An imported card fills the boxes: each then shows the start of its text.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        AttachTypingLimit(box, box->maxLength());

    connect(ui->btnEsci, &ClickablePicture::clicked, this, &TfrmEtichette_Medie::btnEsciClick);
    connect(ui->btnCreaQR, &QPushButton::clicked, this, &TfrmEtichette_Medie::btnCreaQRClick);
    connect(ui->btnCancella, &ClickablePicture::clicked, this, &TfrmEtichette_Medie::btnCancellaClick);
    connect(ui->btnGuida, &ClickablePicture::clicked, this, &TfrmEtichette_Medie::btnGuidaClick);
    connect(ui->btnImporta, &ClickablePicture::clicked, this, &TfrmEtichette_Medie::btnImportaClick);
    connect(ui->btnStampa, &QPushButton::clicked, this, &TfrmEtichette_Medie::btnStampaClick);
    connect(ui->btnCalibrazione, &QPushButton::clicked, this, &TfrmEtichette_Medie::btnCalibrazioneClick);
}

TfrmEtichette_Medie::~TfrmEtichette_Medie() = default;

std::array<QLineEdit*, 6> TfrmEtichette_Medie::righe() const
{
    return {ui->txtRigo01, ui->txtRigo02, ui->txtRigo03, ui->txtRigo04, ui->txtRigo05, ui->txtRigo06};
}

void TfrmEtichette_Medie::CompilaEtichetta(const std::array<QString, 6>& testi, const QString& descrizione)
{
    const auto boxes = righe();
    for (std::size_t n = 0; n < boxes.size(); ++n)
        boxes[n]->setText(TrimBlanks(testi[n]));
    ui->txtDescrizione->setText(TrimBlanks(descrizione));
    ui->barCodiceQR->setText(TrimBlanks(ui->txtDescrizione->text()));
}

void TfrmEtichette_Medie::svuotaEditor()
{
    ui->txtDescrizione->clear();
    for (QLineEdit* box : righe())
        box->clear();
    ui->barCodiceQR->setText(TrimBlanks(ui->txtDescrizione->text()));
}

void TfrmEtichette_Medie::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_sfondo = ui->btnSfondo->grab();
    svuotaEditor();
    ui->txtInizio->setValue(1);
    ui->txtRigo01->setFocus(Qt::OtherFocusReason);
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
    CentrePanel(ui->panContainer, this);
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
    ui->barCodiceQR->setText(TrimBlanks(ui->txtDescrizione->text()));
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
    if (!ScriviCodiceQRPerStampa(m_ctx, this, *ui->barCodiceQR, ui->txtDescrizione->text()))
        return;
    EtichettaTesti testi;
    const auto boxes = righe();
    for (std::size_t n = 0; n < boxes.size(); ++n)
        testi.righe[n] = boxes[n]->text();
    testi.descrizione = ui->txtDescrizione->text();

    ReportTemplate foglio = ModelloFoglioEtichette();
    CompilaFoglioEtichette(foglio, testi, ui->barCodiceQR->SymbolForPrint());
    m_ctx.reports->preview(this, foglio.title, ReportPageLayout(foglio),
                           FoglioRipetutoJob(foglio, ui->txtInizio->value(), LeggiCalibrazione(m_ctx.programFolder)));
}

void TfrmEtichette_Medie::btnCalibrazioneClick()
{
    TfrmCalibrazione dialog(m_ctx, this);
    dialog.exec();
}
