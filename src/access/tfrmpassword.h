#pragma once
#include "access/logindelay.h"

#include <QWidget>
#include <memory>

class QTimer;

struct AppContext;
namespace Ui {
class TfrmPassword;
}

// The login: the first window of the program and its main window. The right password hands
// the screen to the launcher; "Cambia password" to the change-password window. After three
// wrong passwords in a row each further try waits (LoginDelay), counted down on the window by a
// timer, so the window stays usable meanwhile.
class TfrmPassword : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPassword(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmPassword() override;

    // Back on screen with the password box emptied and focused (after a change of password).
    void ShowEmptied();

public slots:
    void txtPasswordChange();
    void txtPasswordKeyPress(); // Enter
    void cmdOKClick();
    void cmdCambiaPWClick();
    void cmdEsciClick();
    void tmrAttesaTimer(); // a second of the wait after wrong passwords has passed

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The heading names the initial password only while the password file still holds it.
    void showInitialPasswordHint();
    void startWait();
    void showWait();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmPassword> m_ui;
    LoginDelay m_delay;
    QTimer* m_tmrAttesa;
    int m_secondsLeft = 0; // of the wait; the password box takes no try meanwhile
};
