#pragma once
#include <QWidget>
#include <memory>

struct AppContext;
namespace Ui {
class TfrmPassword;
}

// The login: the first window of the program and its main window. The right password hands
// the screen to the launcher; "Cambia password" to the change-password window.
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The heading names the initial password only while the password file still holds it.
    void showInitialPasswordHint();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmPassword> m_ui;
};
