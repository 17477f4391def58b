#pragma once
#include "archive/schedastampata.h"

#include <QDialog>
#include <memory>

struct AppContext;
class TBarcodeQR;
namespace Ui {
class TfrmStampaMagazzino;
}

// Print dialog of the article card: fills the card page with the register's texts and the
// description's symbol and shows the preview, from which the user prints.
class TfrmStampaMagazzino : public QDialog
{
    Q_OBJECT
public:
    // The symbol is the one the register shows, drawn on the page module by module.
    TfrmStampaMagazzino(AppContext& ctx, const TestiScheda& testi, PrintedSymbolPtr simbolo, QWidget* parent = nullptr);
    ~TfrmStampaMagazzino() override;

    // The texts of the register's boxes named after the printed fields, as they are now.
    static TestiScheda TestiDelRegistro(const QWidget& registro);

    // The register's print: the description's symbol written to the symbol file, then this
    // dialog, owned by the register, shown modally and destroyed on return. Nothing opens when
    // the symbol file cannot be written.
    static void StampaDalRegistro(AppContext& ctx, QWidget& registro, TBarcodeQR& simbolo, const QString& descrizione);

public slots:
    void btnAnnullaClick();
    void btnStampaClick();

private:
    AppContext& m_ctx;
    TestiScheda m_testi;
    PrintedSymbolPtr m_simbolo;
    std::unique_ptr<Ui::TfrmStampaMagazzino> ui;
};
