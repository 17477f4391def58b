#pragma once
#include <QWidget>
#include <memory>

struct AppContext;
class QLineEdit;
namespace Ui {
class TfrmCambiaPassword;
}

// Replaces the access password: the current one, the new one and its confirmation, checked
// in a fixed order. Whenever it closes the login comes back, emptied and focused.
class TfrmCambiaPassword : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmCambiaPassword() override;

    // The new password must be at least this long, after trimming.
    static constexpr int kMinimumLength = 8;

public slots:
    void txtPasswordChange();   // any of the three boxes
    void txtConfermaKeyPress(); // Enter
    void cmdOKClick();
    void cmdEsciClick();

protected:
    void showEvent(QShowEvent* event) override;   // FormShow
    void closeEvent(QCloseEvent* event) override; // FormClose

private:
    void refuse(const QString& text, std::initializer_list<QLineEdit*> emptied);
    void reportFailure();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmCambiaPassword> m_ui;
};
