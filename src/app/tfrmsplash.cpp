/*
 * Shows an about dialog of fixed size with the configured web address in readable form. The label
 * text is for display alone: OpenWebSite() goes back to the configured value and hands the full
 * address to the shell of ctx.
 */
#include "app/tfrmsplash.h"
#include "ui_tfrmsplash.h"

#include "app/helplink.h"
#include "config/velmora_config.h"
#include "platform/appcontext.h"
#include "platform/colors.h"
#include "platform/desktopshell.h"
#include "platform/dialogwindow.h"

#include <QUrl>

namespace {

// The address as people read it: host and path, without the scheme and the final slash.
QString ReadableAddress(const QString& site)
{
    const QUrl url(site);
    // An address without a scheme parses as a bare path with no host, so it is shown unchanged.
    if (url.host().isEmpty())
        return site;
    QString text = url.host() + url.path();
    // Host "h" with path "/p/" reads "h/p"; path "/" leaves just "h".
    if (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

TfrmSplash::TfrmSplash(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmSplash>())
{
    m_ui->setupUi(this);
    SetUpFixedDialog(this);
    SetWindowBackground(this, velmora::colors::LightGrey);
    m_ui->lblWeb->setText(ReadableAddress(QString::fromUtf8(velmora::config::kWebSite)));
    AttachLink(m_ui->cmdWeb, m_ui->lblWeb, [this] { OpenWebSite(); });
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
}

TfrmSplash::~TfrmSplash() = default;

void TfrmSplash::btnChiudiClick()
{
    close();
}

void TfrmSplash::OpenWebSite()
{
    m_ctx.shell->open(QUrl(QString::fromUtf8(velmora::config::kWebSite)));
}
