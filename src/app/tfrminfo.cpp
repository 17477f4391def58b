/*
 * Shows the version and the support address, and turns that address into a mailto link for the
 * desktop shell. The label and the link read the same configuration value, so they cannot differ.
 */
#include "app/tfrminfo.h"
#include "ui_tfrminfo.h"

#include "app/helplink.h"
#include "config/velmora_config.h"
#include "platform/appcontext.h"
#include "platform/colors.h"
#include "platform/desktopshell.h"
#include "platform/dialogwindow.h"

#include <QUrlQuery>

TfrmInfo::TfrmInfo(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmInfo>())
{
    m_ui->setupUi(this);
    SetUpFixedDialog(this);
    SetWindowBackground(this, velmora::colors::LightGrey);
    m_ui->lblVersione->setText(QStringLiteral("Versione %1").arg(QString::fromUtf8(velmora::config::kVersion)));
    m_ui->lblEmail->setText(QString::fromUtf8(velmora::config::kSupportEmail));
    AttachLink(m_ui->cmdEmail, m_ui->lblEmail, [this] { OpenMail(); });
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);
}

TfrmInfo::~TfrmInfo() = default;

QUrl TfrmInfo::SupportMailLink(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the address literally: a "?" in it becomes "%3F" instead of starting the
    // query, and a "%" becomes "%25".
    url.setPath(address, QUrl::DecodedMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Software Velmora"));
    query.addQueryItem(QStringLiteral("body"),
                       QStringLiteral("Salve, desidererei avere le seguenti informazioni sul software in oggetto:"));
    // The query is handed over only when both items are in it, because the link keeps the state it
    // has at this call. Spaces are encoded as "%20".
    url.setQuery(query);
    return url;
}

void TfrmInfo::btnChiudiClick()
{
    close();
}

void TfrmInfo::OpenMail()
{
    m_ctx.shell->open(SupportMailLink(QString::fromUtf8(velmora::config::kSupportEmail)));
}
