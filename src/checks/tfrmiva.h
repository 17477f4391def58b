#pragma once
#include <QDialog>
#include <memory>

struct AppContext;
namespace Ui {
class TfrmIva;
}

// Checks a VAT number (or a company's numeric fiscal code) by its check digit and names the
// provincial office that issued it. Returns nothing to its caller.
class TfrmIva : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmIva(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmIva() override;

    // Fills the number box with the text taken from the card, whole.
    void setCode(const QString& code);
    // The window caption and the two instruction lines, which depend on what is checked.
    void setInstructions(const QString& caption, const QString& line1, const QString& line2);

public slots:
    void cmdPartitaIvaClick();

private:
    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmIva> m_ui;
};
