/*
 * Runs the launcher window. Clicks lead to the register or the label sheet through the context's
 * links, to modal windows owned by the launcher, or to the desktop shell. The line about backups
 * is worked out again whenever the launcher is shown, after the restore window closes, and when
 * main reports a change. The exit button and the closing of the window share one path, the
 * context's terminate function.
 */
#include "app/tfrmavvio.h"
#include "ui_tfrmavvio.h"

#include "app/helptexts.h"
#include "app/tfrmguida.h"
#include "app/tfrminfo.h"
#include "app/tfrmripristino.h"
#include "app/tfrmsplash.h"
#include "backup/autobackup.h"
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
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // window; its gradient does.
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
    connect(m_ui->btnRipristina, &QPushButton::clicked, this, &TfrmAvvio::btnRipristinaClick);
}

TfrmAvvio::~TfrmAvvio() = default;

void TfrmAvvio::appArticoliClick()
{
    // The link is called without a check, so it must be set before the launcher can be clicked;
    // main calls WireWindowLinks before creating the windows.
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
    // A window of its own for this click, destroyed on return; the instance in the registry is not
    // touched.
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
    // In main this lets the automatic backup do its closing work and then quits the event loop.
    // When it is not set, the click does nothing.
    if (m_ctx.terminate)
        m_ctx.terminate();
}

void TfrmAvvio::btnRipristinaClick()
{
    TfrmRipristino window(m_ctx, this);
    window.exec();
    // A restore may have put the former data aside in a new backup, so the date shown can be out
    // of date. The remembered flag keeps a backup still in progress shown as such.
    showBackupState(m_backupRunning);
}

void TfrmAvvio::showBackupState(bool running)
{
    // Remembered so that showEvent and btnRipristinaClick can refresh the line without knowing
    // whether a backup is running.
    m_backupRunning = running;
    QString text;
    QString colour = QStringLiteral("#404040");
    const BackupSummary summary = SummariseBackups(m_ctx.programFolder);
    const QString last = summary.lastGood ? summary.lastGood->toString(QStringLiteral("dd/MM/yyyy 'alle' HH:mm"))
                                          : QStringLiteral("nessuno");
    // A running backup hides an earlier failure; the failure comes back only if the summary still
    // holds it at the next refresh.
    if (running) {
        text = QStringLiteral("Backup dei dati in corso…");
    } else if (!summary.failure.isEmpty()) {
        // Both values go in with one arg call, so a "%2" inside the failure text is not mistaken
        // for the place of the date.
        text = QStringLiteral("Backup non riuscito: %1 (ultimo riuscito: %2)").arg(summary.failure, last);
        colour = QStringLiteral("#B00020");
    } else {
        text = QStringLiteral("Ultimo backup dei dati: %1").arg(last);
    }
    m_ui->lblBackup->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    m_ui->lblBackup->setToolTip(text);
    // The text is cut to the label's present width; the tooltip set above keeps it whole.
    m_ui->lblBackup->setText(m_ui->lblBackup->fontMetrics().elidedText(text, Qt::ElideRight, m_ui->lblBackup->width()));
}

void TfrmAvvio::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // When the presence is already held, main's function returns at once. Otherwise it tries
    // again, which matters when the archive was created by a first card after start-up.
    if (m_ctx.presence)
        m_ctx.presence(true);
    showBackupState(m_backupRunning);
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
    // Accepting only hides the window. main has turned off quitting on the last closed window, so
    // the program ends only through the call that follows.
    event->accept();
    btnTerminaClick();
}
