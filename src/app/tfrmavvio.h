#pragma once
#include <QWidget>
#include <memory>

struct AppContext;
namespace Ui {
class TfrmAvvio;
}

// The launcher: the two applications, help, information, about, the maker's web site, exit.
class TfrmAvvio : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAvvio(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmAvvio() override;

public slots:
    void appArticoliClick();
    void btnArticoliClick();
    void appEtichetteClick();
    void btnEtichetteClick();
    void btnInfoClick();
    void btnCopyrightClick();
    void btnGuidaClick();
    void barBottomClick();
    void btnTerminaClick();
    void btnRipristinaClick();

    // The line about backups: the date of the last good one, a failed one, or one running now.
    void showBackupState(bool running);

protected:
    void paintEvent(QPaintEvent* event) override;   // FormPaint
    void resizeEvent(QResizeEvent* event) override; // FormResize
    void closeEvent(QCloseEvent* event) override;   // FormClose
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmAvvio> m_ui;
    bool m_backupRunning = false;
};
