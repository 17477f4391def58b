/*
 * Lets the user type the two offsets, try them on a test page and store them. The boxes are filled
 * from the settings file on construction, and both the test print and the save then work from what
 * the boxes hold. Trying values does not save them.
 */
#include "labels/tfrmcalibrazione.h"
#include "ui_tfrmcalibrazione.h"

#include "labels/stampaetichette.h"
#include "platform/appcontext.h"
#include "platform/dialogframe.h"
#include "platform/messages.h"
#include "report/reportrenderer.h"

#include <QLineEdit>

TfrmCalibrazione::TfrmCalibrazione(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmCalibrazione>())
{
    m_ui->setupUi(this);
    UseFixedDialogFrame(this);
    // Millimetres with a decimal comma, whatever the system's language.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    for (QDoubleSpinBox* box : {m_ui->txtScostamentoX, m_ui->txtScostamentoY}) {
        box->setLocale(italian);
        // The range must come before the values: a spin box clamps setValue to its range, and Qt's
        // default range starts at 0, which would turn a negative saved offset into 0.
        box->setRange(-ScostamentoMassimo, ScostamentoMassimo);
    }
    const Calibrazione saved = LeggiCalibrazione(ctx.programFolder);
    m_ui->txtScostamentoX->setValue(saved.x);
    m_ui->txtScostamentoY->setValue(saved.y);

    connect(m_ui->btnProva, &QPushButton::clicked, this, &TfrmCalibrazione::btnProvaClick);
    connect(m_ui->btnSalva, &QPushButton::clicked, this, &TfrmCalibrazione::btnSalvaClick);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &TfrmCalibrazione::btnAnnullaClick);
}

// Defined here, where the Ui class is complete, because unique_ptr needs the full type to delete
// it.
TfrmCalibrazione::~TfrmCalibrazione() = default;

Calibrazione TfrmCalibrazione::calibrazione() const
{
    return {m_ui->txtScostamentoX->value(), m_ui->txtScostamentoY->value()};
}

void TfrmCalibrazione::btnProvaClick()
{
    // One reading of the boxes serves both the text and the shift, so the page states the values
    // it is drawn with.
    const Calibrazione typed = calibrazione();
    const ReportTemplate page = PaginaDiProva(typed);
    m_ctx.reports->preview(this, page.title, ReportPageLayout(page),
                           FogliEtichetteJob(
                               1, [page](int) -> const ReportTemplate& { return page; }, typed));
}

void TfrmCalibrazione::btnSalvaClick()
{
    QString error;
    if (!ScriviCalibrazione(m_ctx.programFolder, calibrazione(), &error)) {
        m_ctx.messages->warning(
            this, QStringLiteral("Calibrazione non salvata"),
            QStringLiteral("Impossibile salvare la calibrazione della stampante.\n\n%1").arg(error));
        // The dialog stays open with the typed values, so the user can try again.
        return;
    }
    accept();
}

void TfrmCalibrazione::btnAnnullaClick()
{
    reject();
}
