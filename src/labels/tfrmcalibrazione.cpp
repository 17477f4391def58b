#include "labels/tfrmcalibrazione.h"
#include "ui_tfrmcalibrazione.h"

#include "platform/appcontext.h"
#include "labels/stampaetichette.h"
#include "platform/dialogframe.h"
#include "platform/messages.h"
#include "report/reportrenderer.h"

#include <QLineEdit>

TfrmCalibrazione::TfrmCalibrazione(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), ui(std::make_unique<Ui::TfrmCalibrazione>())
{
    ui->setupUi(this);
    UseFixedDialogFrame(this);
    // Millimetres with a decimal comma, whatever the system's language.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    for (QDoubleSpinBox* box : {ui->txtScostamentoX, ui->txtScostamentoY}) {
        box->setLocale(italian);
        box->setRange(-ScostamentoMassimo, ScostamentoMassimo);
    }
    const Calibrazione saved = LeggiCalibrazione(ctx.programFolder);
    ui->txtScostamentoX->setValue(saved.x);
    ui->txtScostamentoY->setValue(saved.y);

    connect(ui->btnProva, &QPushButton::clicked, this, &TfrmCalibrazione::btnProvaClick);
    connect(ui->btnSalva, &QPushButton::clicked, this, &TfrmCalibrazione::btnSalvaClick);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, &TfrmCalibrazione::btnAnnullaClick);
}

TfrmCalibrazione::~TfrmCalibrazione() = default;

Calibrazione TfrmCalibrazione::calibrazione() const
{
    return {ui->txtScostamentoX->value(), ui->txtScostamentoY->value()};
}

void TfrmCalibrazione::btnProvaClick()
{
    const Calibrazione typed = calibrazione();
    const ReportTemplate page = PaginaDiProva(typed);
    m_ctx.reports->preview(this, page.title, ReportPageLayout(page),
                           FogliEtichetteJob(
                               1, [page](int) { return page; }, typed));
}

void TfrmCalibrazione::btnSalvaClick()
{
    QString error;
    if (!ScriviCalibrazione(m_ctx.programFolder, calibrazione(), &error)) {
        m_ctx.messages->warning(
            this, QStringLiteral("Calibrazione non salvata"),
            QStringLiteral("Impossibile salvare la calibrazione della stampante.\n\n%1").arg(error));
        return;
    }
    accept();
}

void TfrmCalibrazione::btnAnnullaClick()
{
    reject();
}
