/*
 * Takes an article card from the register to the print preview. The static entry point writes the
 * symbol bitmap, turns the card into texts and opens the dialog; its print button builds a page
 * from the stored texts and symbol and hands it to the report sink.
 */
#include "register/tfrmstampamagazzino.h"
#include "ui_tfrmstampamagazzino.h"

#include "platform/appcontext.h"
#include "qr/barcodeqr.h"
#include "qr/codiceqrstampa.h"
#include "report/reportrenderer.h"

TfrmStampaMagazzino::TfrmStampaMagazzino(AppContext& ctx, const TestiScheda& testi, PrintedSymbolPtr simbolo,
                                         QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_testi(testi), m_simbolo(std::move(simbolo)),
      m_ui(std::make_unique<Ui::TfrmStampaMagazzino>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &TfrmStampaMagazzino::btnAnnullaClick);
    connect(m_ui->btnStampa, &QPushButton::clicked, this, &TfrmStampaMagazzino::btnStampaClick);
}

TfrmStampaMagazzino::~TfrmStampaMagazzino() = default;

void TfrmStampaMagazzino::StampaDalRegistro(AppContext& ctx, QWidget& registro, TBarcodeQR& simbolo,
                                            const TSchedaArticolo& scheda)
{
    // Runs first because it can fail, and the dialog takes its symbol from the same object
    // afterwards.
    if (!WriteQrBitmapForPrint(ctx, &registro, simbolo, scheda.text(Campo::Descrizione)))
        return;
    TfrmStampaMagazzino dialog(ctx, TestiDaScheda(scheda), simbolo.symbolForPrint(), &registro);
    dialog.exec();
}

void TfrmStampaMagazzino::btnAnnullaClick()
{
    reject();
}

void TfrmStampaMagazzino::btnStampaClick()
{
    // A new template is filled on each click, so nothing carries over from an earlier page.
    ReportTemplate scheda = ModelloSchedaArticolo();
    CompilaSchedaArticolo(scheda, m_testi, m_simbolo);
    PreviewReport(*m_ctx.reports, this, scheda);
    accept();
}
