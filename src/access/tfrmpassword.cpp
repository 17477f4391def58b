/*
 * Runs the password prompt that opens the program. A try goes from the Enter key or the OK button
 * to cmdOKClick, which asks the password store and then either opens the launcher or counts a
 * wrong try. After a wrong try m_secondsLeft holds the wait still to run; while it is above zero
 * the box and the OK button stay disabled and a one-second timer counts it down. The constructor
 * must call setupUi before it touches a widget of m_ui.
 */
#include "access/tfrmpassword.h"
#include "ui_tfrmpassword.h"

#include "access/passwordstore.h"
#include "config/velmora_config.h"
#include "platform/appcontext.h"
#include "platform/colors.h"
#include "platform/dialogwindow.h"
#include "platform/fieldbehaviour.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "platform/windowregistry.h"

#include <QCloseEvent>
#include <QTimer>

TfrmPassword::TfrmPassword(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmPassword>()), m_tmrAttesa(new QTimer(this))
{
    m_ui->setupUi(this);
    SetUpFixedDialog(this);
    SetWindowBackground(this, velmora::colors::InactiveCaption);
    AttachHighlight(m_ui->txtPassword, Qt::white);

    connect(m_ui->txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    connect(m_ui->txtPassword, &QLineEdit::returnPressed, this, &TfrmPassword::txtPasswordKeyPress);
    connect(m_ui->cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(m_ui->cmdCambiaPW, &QPushButton::clicked, this, &TfrmPassword::cmdCambiaPWClick);
    connect(m_ui->cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    m_tmrAttesa->setObjectName(QStringLiteral("tmrAttesa"));
    // One tick per unit of m_secondsLeft, so the interval and the unit must change together.
    m_tmrAttesa->setInterval(1000);
    connect(m_tmrAttesa, &QTimer::timeout, this, &TfrmPassword::tmrAttesaTimer);
}

// Defaulted here because ui_tfrmpassword.h makes the Ui type complete; unique_ptr cannot delete it
// from the header's forward declaration.
TfrmPassword::~TfrmPassword() = default;

void TfrmPassword::ShowEmptied()
{
    m_ui->txtPassword->clear();
    showInitialPasswordHint();
    m_ctx.windows->showMainLevel(this);
    m_ui->txtPassword->setFocus(Qt::OtherFocusReason);
}

void TfrmPassword::txtPasswordChange()
{
    // Text made of blanks alone counts as empty. tmrAttesaTimer calls this too, since the end of a
    // wait changes the result without changing the text.
    m_ui->cmdOK->setEnabled(m_secondsLeft == 0 && !TrimBlanks(m_ui->txtPassword->text()).isEmpty());
}

void TfrmPassword::txtPasswordKeyPress()
{
    if (!TrimBlanks(m_ui->txtPassword->text()).isEmpty())
        cmdOKClick();
}

void TfrmPassword::cmdOKClick()
{
    // Enter arrives through txtPasswordKeyPress, which does not look at the OK button, so the wait
    // is tested here as well.
    if (m_secondsLeft > 0)
        return;
    const PasswordStore store = PasswordStore::InProgramFolder(m_ctx.programFolder);
    switch (store.Check(m_ui->txtPassword->text())) {
    case PasswordCheck::ReadFailure:
        // A password file that cannot be read leaves m_delay alone: it is not counted as a wrong
        // try and starts no wait.
        m_ctx.messages->plain(this, ApplicationTitle(),
                              QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura "
                                             "della password. Si consiglia di reinstallare il software."));
        return;
    case PasswordCheck::Refused:
        m_delay.wrongPassword();
        m_ctx.messages->warning(this, QStringLiteral("Accesso negato"), QStringLiteral("Attenzione: password errata."));
        // Clearing a filled box fires textChanged, so txtPasswordChange has already disabled OK
        // when startWait runs.
        m_ui->txtPassword->clear();
        m_ui->txtPassword->setFocus(Qt::OtherFocusReason);
        startWait();
        return;
    case PasswordCheck::Accepted:
        m_delay.rightPassword();
        m_ctx.links.showLauncher();
        return;
    }
}

void TfrmPassword::startWait()
{
    m_secondsLeft = static_cast<int>(m_delay.beforeNextTry().count());
    // Zero means the next try is free: the box stays enabled and the timer is not started.
    if (m_secondsLeft == 0)
        return;
    m_ui->txtPassword->setEnabled(false);
    m_ui->cmdOK->setEnabled(false);
    showWait();
    m_tmrAttesa->start();
}

void TfrmPassword::showWait()
{
    const QString left =
        m_secondsLeft == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(m_secondsLeft);
    m_ui->lblAttesa->setText(QStringLiteral("Troppe password errate di seguito: si potrà riprovare tra %1.").arg(left));
}

void TfrmPassword::tmrAttesaTimer()
{
    // Starting from 3, the first two ticks show 2 and 1; the third reaches 0 and goes on to reopen
    // the box.
    if (--m_secondsLeft > 0) {
        showWait();
        return;
    }
    m_secondsLeft = 0;
    m_tmrAttesa->stop();
    m_ui->lblAttesa->clear();
    // Enabled before the focus is set, because a disabled widget cannot take it.
    m_ui->txtPassword->setEnabled(true);
    m_ui->txtPassword->setFocus(Qt::OtherFocusReason);
    txtPasswordChange();
}

void TfrmPassword::cmdCambiaPWClick()
{
    m_ctx.links.showChangePassword();
}

void TfrmPassword::cmdEsciClick()
{
    if (m_ctx.terminate)
        m_ctx.terminate();
}

void TfrmPassword::showInitialPasswordHint()
{
    // Asked again at each call, so the heading follows a password changed since the window was
    // last shown.
    const bool initial = PasswordStore::InProgramFolder(m_ctx.programFolder)
                             .HoldsInitialPassword(QString::fromUtf8(velmora::config::kInitialPassword));
    m_ui->imgPW02->setPicture(initial ? QStringLiteral(":/access/password_intestazione_iniziale.svg")
                                      : QStringLiteral(":/access/password_intestazione.svg"));
}

void TfrmPassword::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showInitialPasswordHint();
    m_ui->txtPassword->setFocus(Qt::OtherFocusReason);
}

void TfrmPassword::closeEvent(QCloseEvent* event)
{
    event->accept();
    cmdEsciClick();
}
