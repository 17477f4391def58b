/*
 * Lets the user change the access password, then returns to the login. Edits in the three boxes
 * decide whether OK is enabled; OK checks the old password, then the confirmation, then the
 * length, and only then has the store replace the hash. A refusal or failure leaves the window
 * open for another try, while success closes it.
 */
#include "access/tfrmcambiapassword.h"
#include "ui_tfrmcambiapassword.h"

#include "access/passwordstore.h"
#include "platform/appcontext.h"
#include "platform/colors.h"
#include "platform/dialogwindow.h"
#include "platform/fieldbehaviour.h"
#include "platform/messages.h"
#include "platform/textrules.h"

#include <QCloseEvent>

TfrmCambiaPassword::TfrmCambiaPassword(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmCambiaPassword>())
{
    m_ui->setupUi(this);
    SetUpFixedDialog(this);
    SetWindowBackground(this, velmora::colors::InactiveCaption);

    for (QLineEdit* box : {m_ui->txtPasswordOld, m_ui->txtPasswordNew, m_ui->txtConferma}) {
        AttachHighlight(box, Qt::white);
        connect(box, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtPasswordChange);
    }
    AttachEnterTarget(m_ui->txtPasswordOld, m_ui->txtPasswordNew);
    AttachEnterTarget(m_ui->txtPasswordNew, m_ui->txtConferma);
    connect(m_ui->txtConferma, &QLineEdit::returnPressed, this, &TfrmCambiaPassword::txtConfermaKeyPress);
    connect(m_ui->cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(m_ui->cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

// Defined here because destroying the unique_ptr needs the complete Ui type, which the generated
// header supplies.
TfrmCambiaPassword::~TfrmCambiaPassword() = default;

// Emptying the boxes at each showing keeps passwords typed earlier from reappearing.
void TfrmCambiaPassword::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_ui->txtPasswordOld->clear();
    m_ui->txtPasswordNew->clear();
    m_ui->txtConferma->clear();
    m_ui->txtPasswordOld->setFocus(Qt::OtherFocusReason);
}

// Blanks alone do not count as filled, matching the trimming done before the passwords are
// compared.
void TfrmCambiaPassword::txtPasswordChange()
{
    const bool filled = !TrimBlanks(m_ui->txtPasswordOld->text()).isEmpty() &&
                        !TrimBlanks(m_ui->txtPasswordNew->text()).isEmpty() &&
                        !TrimBlanks(m_ui->txtConferma->text()).isEmpty();
    m_ui->cmdOK->setEnabled(filled);
}

// Enter in the last box only moves the focus to OK, so the change still needs a separate
// confirmation; with a box still blank it goes back to the first.
void TfrmCambiaPassword::txtConfermaKeyPress()
{
    if (m_ui->cmdOK->isEnabled())
        m_ui->cmdOK->setFocus(Qt::TabFocusReason);
    else
        m_ui->txtPasswordOld->setFocus(Qt::TabFocusReason);
}

// The list must hold at least one box, since its first one takes the focus. Clearing a filled box
// also fires its textChanged, which disables OK until it is filled again.
void TfrmCambiaPassword::refuse(const QString& text, std::initializer_list<QLineEdit*> emptied)
{
    m_ctx.messages->warning(this, QStringLiteral("Accesso negato"), text);
    for (QLineEdit* box : emptied)
        box->clear();
    (*emptied.begin())->setFocus(Qt::OtherFocusReason);
}

void TfrmCambiaPassword::reportFailure()
{
    m_ctx.messages->plain(this, ApplicationTitle(),
                          QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica "
                                         "della password. Si consiglia di reinstallare il software."));
}

void TfrmCambiaPassword::cmdOKClick()
{
    const PasswordStore store = PasswordStore::InProgramFolder(m_ctx.programFolder);
    switch (store.Check(m_ui->txtPasswordOld->text())) {
    case PasswordCheck::ReadFailure:
        reportFailure();
        return;
    case PasswordCheck::Refused:
        refuse(QStringLiteral("Attenzione: vecchia password errata."), {m_ui->txtPasswordOld});
        return;
    case PasswordCheck::Accepted:
        break;
    }

    // This comparison respects case although the store upper-cases ASCII letters: "Segreta1"
    // confirmed as "segreta1" is refused here, even though both would be stored alike.
    const QString newPassword = TrimBlanks(m_ui->txtPasswordNew->text());
    if (newPassword != TrimBlanks(m_ui->txtConferma->text())) {
        refuse(QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. E' necessario "
                              "reinserire entrambi i valori."),
               {m_ui->txtPasswordNew, m_ui->txtConferma});
        return;
    }
    // Counts code points, not UTF-16 units, so a character outside the basic plane counts as one
    // instead of two.
    if (newPassword.toUcs4().size() < kMinimumLength) {
        refuse(QStringLiteral("Attenzione: la nuova password deve avere una lunghezza minima di otto caratteri."),
               {m_ui->txtPasswordNew, m_ui->txtConferma});
        return;
    }

    if (!store.Replace(newPassword)) {
        reportFailure();
        return;
    }
    m_ctx.messages->information(this, QStringLiteral("Modifica password completata"),
                                QStringLiteral("La password è stata cambiata con successo."));
    close();
}

void TfrmCambiaPassword::cmdEsciClick()
{
    close();
}

// OK after a successful change, the exit button and the window's own close control all end here,
// so the login comes back whichever way the window is closed.
void TfrmCambiaPassword::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_ctx.links.showLogin();
}
