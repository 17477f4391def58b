/*
 * Turns chosen cards into printable label sheets: the static entry reads the cards, the dialog
 * asks for copies and start position, and the print button hands the sheets to the report preview.
 * The archive is read before any dialog exists, so a failed read ends in a warning alone. The
 * running summary and the print button both take their figures from lotto(), so the number of
 * sheets announced is the number printed from.
 */
#include "labels/tfrmstampaetichette.h"
#include "ui_tfrmstampaetichette.h"

#include "archive/archivio.h"
#include "labels/etichetteschede.h"
#include "labels/stampaetichette.h"
#include "platform/appcontext.h"
#include "platform/dialogframe.h"
#include "platform/messages.h"
#include "report/reportrenderer.h"

namespace {

// Only exactly 1 takes the singular: 0 gives "0 fogli", 1 gives "1 foglio".
QString Quanti(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

TfrmStampaEtichette::TfrmStampaEtichette(AppContext& ctx, std::vector<Etichetta> etichette, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_etichette(std::move(etichette)), m_ui(std::make_unique<Ui::TfrmStampaEtichette>())
{
    m_ui->setupUi(this);
    UseFixedDialogFrame(this);
    m_ui->lblArticoli->setText(QStringLiteral("Articoli da etichettare: %1").arg(m_etichette.size()));
    const int senza = SenzaSimbolo(m_etichette);
    // The text is set even when the count is 0; hiding the label is what keeps it from the user
    // then.
    m_ui->lblAvviso->setVisible(senza > 0);
    m_ui->lblAvviso->setText(
        senza == 1 ? QStringLiteral("Attenzione: 1 articolo senza descrizione: la sua etichetta avrà soltanto le righe "
                                    "di testo, senza codice QR.")
                   : QStringLiteral("Attenzione: %1 articoli senza descrizione: le loro etichette avranno soltanto le "
                                    "righe di testo, senza codice QR.")
                         .arg(senza));
    connect(m_ui->txtCopie, &QSpinBox::valueChanged, this, &TfrmStampaEtichette::aggiornaRiepilogo);
    connect(m_ui->txtInizio, &QSpinBox::valueChanged, this, &TfrmStampaEtichette::aggiornaRiepilogo);
    connect(m_ui->btnStampa, &QPushButton::clicked, this, &TfrmStampaEtichette::btnStampaClick);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &TfrmStampaEtichette::btnAnnullaClick);
    // The boxes got their starting values in setupUi, before the connections, so no signal has
    // filled the summary yet.
    aggiornaRiepilogo();
}

TfrmStampaEtichette::~TfrmStampaEtichette() = default;

void TfrmStampaEtichette::StampaPerSchede(AppContext& ctx, QWidget* parent, const std::vector<int>& posizioni)
{
    std::vector<Etichetta> etichette;
    try {
        etichette = EtichetteDelleSchede(ctx.programFolder, posizioni);
    } catch (const ArchivioError& error) {
        ctx.messages->warning(parent, QStringLiteral("Archivio inaccessibile"), ArchiveErrorMessage(error));
        return;
    }
    TfrmStampaEtichette dialog(ctx, std::move(etichette), parent);
    dialog.exec();
}

LottoEtichette TfrmStampaEtichette::lotto() const
{
    return {m_etichette, m_ui->txtCopie->value(), m_ui->txtInizio->value()};
}

void TfrmStampaEtichette::aggiornaRiepilogo()
{
    const LottoEtichette scelta = lotto();
    m_ui->lblRiepilogo->setText(
        QStringLiteral("Da stampare: %1 su %2.")
            .arg(Quanti(scelta.etichette(), "etichetta", "etichette"), Quanti(scelta.fogli(), "foglio", "fogli")));
}

void TfrmStampaEtichette::btnStampaClick()
{
    // The page callback shares ownership of this batch, so the batch object lives as long as the
    // job does and keeps the copies and start position read at the click.
    auto scelta = std::make_shared<const LottoEtichette>(lotto());
    // The first sheet stands for them all when the preview takes its page layout.
    const ReportTemplate primo = scelta->foglio(0);
    m_ctx.reports->preview(
        this, QStringLiteral("Etichette articoli"), ReportPageLayout(primo),
        FogliEtichetteJob(
            scelta->fogli(), [scelta](int p) { return scelta->foglio(p); }, LeggiCalibrazione(m_ctx.programFolder)));
    // Closes as accepted once preview() returns; no result of the preview is looked at.
    accept();
}

void TfrmStampaEtichette::btnAnnullaClick()
{
    reject();
}
