#pragma once
#include <QDialog>
#include <memory>

struct AppContext;
namespace Ui {
class TfrmSplash;
}

// The about window: the maker's picture and the link to the maker's web site.
class TfrmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSplash(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmSplash() override;

public slots:
    void btnChiudiClick();
    void OpenWebSite(); // cmdWeb / lblWeb mouse-up

private:
    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmSplash> m_ui;
};
