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

    // The register's print of the card it shows: the description's symbol written to the symbol
    // file, then this dialog, owned by the register, shown modally and destroyed on return.
    // Nothing opens when the symbol file cannot be written.
    static void StampaDalRegistro(AppContext& ctx, QWidget& registro, TBarcodeQR& simbolo,
                                  const TSchedaArticolo& scheda);

public slots:
    void btnAnnullaClick();
    void btnStampaClick();

private:
    AppContext& m_ctx;
    TestiScheda m_testi;
    PrintedSymbolPtr m_simbolo;
    std::unique_ptr<Ui::TfrmStampaMagazzino> m_ui;
};
