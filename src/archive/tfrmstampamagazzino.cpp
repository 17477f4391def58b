/*
 * Takes the register's texts and QR symbol, fills the article card page and shows its preview.
 * StampaDalRegistro is the way in: it writes the symbol file, gathers the texts and opens the
 * dialog, which keeps its own copy of them until Stampa or Annulla closes it.
 */
#include "archive/tfrmstampamagazzino.h"
#include "ui_tfrmstampamagazzino.h"

#include "archive/codiceqrstampa.h"
#include "platform/appcontext.h"
#include "qr/barcodeqr.h"
#include "report/reportrenderer.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

TfrmStampaMagazzino::TfrmStampaMagazzino(AppContext& ctx, const TestiScheda& testi, PrintedSymbolPtr simbolo,
                                         QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_testi(testi), m_simbolo(std::move(simbolo)),
      ui(std::make_unique<Ui::TfrmStampaMagazzino>())
{
    ui->setupUi(this);
    // Replaces the default flags: a title bar with a close button, a fixed size, and no minimise
    // or maximise button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, &TfrmStampaMagazzino::btnAnnullaClick);
    connect(ui->btnStampa, &QPushButton::clicked, this, &TfrmStampaMagazzino::btnStampaClick);
}

TfrmStampaMagazzino::~TfrmStampaMagazzino() = default;

// Looks for each name as a line edit, then as a plain and a rich text box, so the form can change
// a box's type. A name that is not found leaves its text empty. Trimming is left to
// CompilaSchedaArticolo.
TestiScheda TfrmStampaMagazzino::TestiDelRegistro(const QWidget& registro)
{
    TestiScheda testi;
    for (std::size_t i = 0; i < CampiStampati.size(); ++i) {
        const QString name = QString::fromLatin1(InfoCampo(CampiStampati[i]).box);
        if (const auto* line = registro.findChild<const QLineEdit*>(name))
            testi[i] = line->text();
        else if (const auto* plain = registro.findChild<const QPlainTextEdit*>(name))
            testi[i] = plain->toPlainText();
        else if (const auto* rich = registro.findChild<const QTextEdit*>(name))
            testi[i] = rich->toPlainText();
    }
    return testi;
}

void TfrmStampaMagazzino::StampaDalRegistro(AppContext& ctx, QWidget& registro, TBarcodeQR& simbolo,
                                            const QString& descrizione)
{
    if (!ScriviCodiceQRPerStampa(ctx, &registro, simbolo, descrizione))
        return;
    // A local object although it has a parent: it is destroyed at the end of this function, which
    // also removes it from the register's children.
    TfrmStampaMagazzino dialog(ctx, TestiDelRegistro(registro), simbolo.SymbolForPrint(), &registro);
    dialog.exec();
}

void TfrmStampaMagazzino::btnAnnullaClick()
{
    reject();
}

void TfrmStampaMagazzino::btnStampaClick()
{
    // A fresh template for each print, so nothing remains from an earlier card.
    ReportTemplate scheda = ModelloSchedaArticolo();
    CompilaSchedaArticolo(scheda, m_testi, m_simbolo);
    PreviewReport(*m_ctx.reports, this, scheda);
    accept();
}
