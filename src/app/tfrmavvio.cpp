#include "app/tfrmavvio.h"
#include "ui_tfrmavvio.h"

#include "app/helptexts.h"
#include "app/tfrmguida.h"
#include "app/tfrminfo.h"
#include "app/tfrmsplash.h"
#include "config/velmora_config.h"
#include "platform/appcontext.h"
#include "platform/centring.h"
#include "platform/colors.h"
#include "platform/desktopshell.h"

#include <QCloseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

TfrmAvvio::TfrmAvvio(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmAvvio>())
{
    m_ui->setupUi(this);
    setWindowState(Qt::WindowMaximized);
    setAttribute(Qt::WA_OpaquePaintEvent);

    connect(m_ui->appArticoli, &ClickablePicture::clicked, this, &TfrmAvvio::appArticoliClick);
    connect(m_ui->btnArticoli, &ClickablePicture::clicked, this, &TfrmAvvio::btnArticoliClick);
    connect(m_ui->appEtichette, &ClickablePicture::clicked, this, &TfrmAvvio::appEtichetteClick);
    connect(m_ui->btnEtichette, &ClickablePicture::clicked, this, &TfrmAvvio::btnEtichetteClick);
    connect(m_ui->btnInfo, &ClickablePicture::clicked, this, &TfrmAvvio::btnInfoClick);
    connect(m_ui->btnCopyright, &ClickablePicture::clicked, this, &TfrmAvvio::btnCopyrightClick);
    connect(m_ui->btnGuida, &ClickablePicture::clicked, this, &TfrmAvvio::btnGuidaClick);
    connect(m_ui->barBottom, &ClickablePicture::clicked, this, &TfrmAvvio::barBottomClick);
    connect(m_ui->btnTermina, &ClickablePicture::clicked, this, &TfrmAvvio::btnTerminaClick);
}

TfrmAvvio::~TfrmAvvio() = default;

void TfrmAvvio::appArticoliClick()
{
    m_ctx.links.showRegister();
}

void TfrmAvvio::btnArticoliClick()
{
    m_ctx.links.showRegister();
}

void TfrmAvvio::appEtichetteClick()
{
    m_ctx.links.showLabelSheet();
}

void TfrmAvvio::btnEtichetteClick()
{
    m_ctx.links.showLabelSheet();
}

void TfrmAvvio::btnInfoClick()
{
    TfrmInfo window(m_ctx, this);
    window.exec();
}

void TfrmAvvio::btnCopyrightClick()
{
    TfrmSplash window(m_ctx, this);
    window.exec();
}

void TfrmAvvio::btnGuidaClick()
{
    TfrmGuida::ShowTopic(m_ctx, this, OverviewHelp());
}

void TfrmAvvio::barBottomClick()
{
    m_ctx.shell->open(QUrl(QString::fromUtf8(velmora::config::kWebSite)));
}

void TfrmAvvio::btnTerminaClick()
{
    if (m_ctx.terminate)
        m_ctx.terminate();
}

void TfrmAvvio::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, velmora::colors::HotLight);
    gradient.setColorAt(1, velmora::colors::SkyBlue);
    painter.fillRect(QRect(0, 0, width(), height()), gradient);
}

void TfrmAvvio::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CentrePanel(m_ui->panContainer, this);
}

void TfrmAvvio::closeEvent(QCloseEvent* event)
{
    event->accept();
    btnTerminaClick();
}
