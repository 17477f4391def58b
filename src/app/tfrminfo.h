#pragma once
#include <QDialog>
#include <QUrl>
#include <memory>

struct AppContext;
namespace Ui {
class TfrmInfo;
}

// Product information and the link that starts an e-mail to the support address.
class TfrmInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInfo(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmInfo() override;

    // mailto: link to the address with the subject and body of a request for information,
    // each part percent-encoded so that no character of theirs can change the link.
    static QUrl SupportMailLink(const QString& address);

public slots:
    void btnChiudiClick();
    void OpenMail(); // cmdEmail / lblEmail mouse-up

private:
    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmInfo> m_ui;
};
