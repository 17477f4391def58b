#pragma once
#include <QDialog>
#include <memory>

struct AppContext;
namespace Ui {
class TfrmCodFisc;
}

// Checks a personal fiscal code by its check letter and tells the user whether it is valid.
// Returns nothing to its caller.
class TfrmCodFisc : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCodFisc(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmCodFisc() override;

    // Fills the code box with the text taken from the card, whole.
    void setCode(const QString& code);

public slots:
    void cmdCodFiscClick();

private:
    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmCodFisc> m_ui;
};
