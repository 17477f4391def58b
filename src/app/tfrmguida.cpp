/*
 * Shows a help topic in a modal window and opens the PDF guide through the shell. ShowTopic builds
 * a window for one call, while ShowStartupTopic refills the one kept in the registry; both pass
 * through SetTopic, which replaces everything from the previous topic.
 */
#include "app/tfrmguida.h"
#include "ui_tfrmguida.h"

#include "app/helplink.h"
#include "app/helptexts.h"
#include "platform/appcontext.h"
#include "platform/colors.h"
#include "platform/desktopshell.h"
#include "platform/dialogwindow.h"
#include "platform/windowregistry.h"

TfrmGuida::TfrmGuida(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmGuida>())
{
    m_ui->setupUi(this);
    SetUpFixedDialog(this);
    SetWindowBackground(this, velmora::colors::LightGrey);
    AttachLink(m_ui->cmdPDF, m_ui->lblPDF, [this] { OpenGuide(); });
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
}

TfrmGuida::~TfrmGuida() = default;

void TfrmGuida::SetTopic(const HelpTopic& topic)
{
    m_ui->lblTitolo->setText(topic.title);
    m_ui->memTesto->setPlainText(topic.Text());
    // A long topic opens at its first line, also in the window that is reused.
    m_ui->memTesto->moveCursor(QTextCursor::Start);
}

QString TfrmGuida::Title() const
{
    return m_ui->lblTitolo->text();
}

QString TfrmGuida::Text() const
{
    return m_ui->memTesto->toPlainText();
}

void TfrmGuida::ShowTopic(AppContext& ctx, QWidget* owner, const HelpTopic& topic)
{
    TfrmGuida window(ctx, owner);
    window.SetTopic(topic);
    window.exec();
}

void TfrmGuida::ShowStartupTopic(AppContext& ctx, const HelpTopic& topic)
{
    // Nothing is shown when the registry holds no help window.
    if (auto* window = ctx.windows->find<TfrmGuida>()) {
        window->SetTopic(topic);
        window->exec();
    }
}

void TfrmGuida::btnChiudiClick()
{
    // Closing ends exec and hides the window; destroying it is left to whoever created it.
    close();
}

void TfrmGuida::OpenGuide()
{
    m_ctx.shell->openFile(m_ctx.userGuide);
}
