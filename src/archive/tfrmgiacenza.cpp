/*
 * Runs the dialog that adds to or subtracts from the stock shown in the register.
 * ApriAggiornamentoGiacenza creates the variant for the operation, hands it the register's box and
 * waits; Calcola works out the total inside the dialog, and Applica writes it to the register's
 * box and records a StockStep. The caller receives that step, or nothing when the dialog was
 * cancelled. No archive is touched here: only the box's text changes.
 */
#include "archive/tfrmgiacenza.h"
#include "ui_tfrmgiacenza.h"

#include "archive/importi.h"
#include "platform/colors.h"
#include "platform/dialogframe.h"
#include "platform/fieldbehaviour.h"
#include "platform/textrules.h"
#include "platform/typingfilters.h"

#include <QLineEdit>

namespace {

const QString kZero = QStringLiteral("0");

struct Wording
{
    const char* picture;
    const char* instruction;
    const char* quantityLabel;
    QColor quantityColour;
    // A reference, so it must be bound to a string that outlives the Wording; the reasons defined
    // at namespace scope do.
    const QString& reason;
};

Wording WordingOf(TfrmGiacenza::Operazione operazione)
{
    if (operazione == TfrmGiacenza::Operazione::Carico)
        return {":/archive/giacenza_carico.svg", "Indica la quantità da aggiungere e premi",
                "Quantità da aggiungere:", QColor(0, 128, 0), ReasonSupplierLoad};
    return {":/archive/giacenza_scarico.svg", "Indica la quantità da sottrarre e premi",
            "Quantità da sottrarre:", QColor(128, 0, 0), ReasonSale};
}

// Blanks alone count as empty. Serves as the leave rule of the stock box and prepares the
// register's box before the dialog reads it.
void ZeroIfEmpty(QLineEdit* box)
{
    if (TrimBlanks(box->text()).isEmpty())
        box->setText(kZero);
}

} // namespace

TfrmGiacenza::TfrmGiacenza(AppContext&, Operazione operazione, QWidget* parent)
    : QDialog(parent), m_operazione(operazione), ui(std::make_unique<Ui::TfrmGiacenza>())
{
    ui->setupUi(this);
    UseFixedDialogFrame(this);

    const Wording wording = WordingOf(operazione);
    ui->icoGiacenza->setPicture(QString::fromUtf8(wording.picture));
    ui->lblIstruzioni01->setText(QString::fromUtf8(wording.instruction));
    ui->lblQuant->setText(QString::fromUtf8(wording.quantityLabel));
    QPalette quantity = ui->txtQuant->palette();
    quantity.setColor(QPalette::Text, wording.quantityColour);
    ui->txtQuant->setPalette(quantity);
    ui->cmbCausale->addItems(StockReasons());
    // Has to follow addItems, since a combo box that is not editable can select only an item it
    // already holds. The reason is a suggestion; the user may pick another.
    ui->cmbCausale->setCurrentText(wording.reason);
    AttachHighlight(ui->txtNota, velmora::colors::GradientInactiveCaption);

    // The limits of the form hold for typing; results and the register's stock are shown whole.
    for (QLineEdit* box : {ui->txtGiacenza, ui->txtQuant, ui->txtTotale})
        AttachTypingLimit(box, box->maxLength());
    for (QLineEdit* box : {ui->txtGiacenza, ui->txtQuant}) {
        AttachHighlight(box, velmora::colors::GradientInactiveCaption);
        AttachDigitsOnly(box);
    }
    AttachLeaveRule(ui->txtGiacenza, [box = ui->txtGiacenza] { ZeroIfEmpty(box); });
    // Enter leads from the stock to the quantity and on to Calcola, and from the total to Applica.
    AttachEnterTarget(ui->txtGiacenza, ui->txtQuant);
    AttachEnterTarget(ui->txtQuant, ui->btnCalcola);
    AttachEnterTarget(ui->txtTotale, ui->btnApplica);

    connect(ui->btnCalcola, &QPushButton::clicked, this, &TfrmGiacenza::btnCalcolaClick);
    connect(ui->btnApplica, &QPushButton::clicked, this, &TfrmGiacenza::btnApplicaClick);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, &TfrmGiacenza::btnAnnullaClick);
}

TfrmGiacenza::~TfrmGiacenza() = default;

// Must be called with a real box, which stays the register's own and has to outlive the dialog's
// use of it. The trimmed text is remembered as the starting point of the recorded step.
void TfrmGiacenza::setGiacenzaRegistro(QLineEdit* box)
{
    m_giacenzaRegistro = box;
    m_giacenzaPrima = TrimBlanks(box->text());
    ui->txtGiacenza->setText(m_giacenzaPrima);
}

void TfrmGiacenza::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->txtQuant->setFocus();
}

// The operation chosen at construction decides the direction. All three boxes are rewritten from
// the result, so the stock and quantity may be changed along with the total.
void TfrmGiacenza::btnCalcolaClick()
{
    const StockOperation change =
        m_operazione == Operazione::Carico ? StockOperation::Increase : StockOperation::Decrease;
    const StockComputation r =
        ComputeStock(change, ui->txtGiacenza->text(), ui->txtQuant->text(), ui->txtTotale->text());
    ui->txtGiacenza->setText(r.stock);
    ui->txtQuant->setText(r.quantity);
    ui->txtTotale->setText(r.total);
}

void TfrmGiacenza::btnApplicaClick()
{
    // Taking the focus away first runs the leave rule of the box being edited.
    ui->panIstruzioni->setFocus();
    // Recomputed so the total applied matches the boxes even if the user never pressed Calcola.
    btnCalcolaClick();
    const QString totale = TrimBlanks(ui->txtTotale->text());
    if (m_giacenzaRegistro)
        m_giacenzaRegistro->setText(totale);
    // The step counts from the register's stock, also when the user edited the current stock here.
    const auto prima = WholeStock(m_giacenzaPrima);
    const auto dopo = WholeStock(totale);
    // With 10 in the register, a current stock edited to 12 and a load of 5, the total is 17 and
    // the step is +7. If either text is not a whole number no step is recorded, though the
    // register's box has already received the total.
    if (prima && dopo)
        m_passo = StockStep{*dopo - *prima, ui->cmbCausale->currentText(), TrimBlanks(ui->txtNota->text())};
    accept();
}

// Leaves the register's box and the step as they were.
void TfrmGiacenza::btnAnnullaClick()
{
    reject();
}

TfrmGiacenzaCarico::TfrmGiacenzaCarico(AppContext& ctx, QWidget* parent) : TfrmGiacenza(ctx, Operazione::Carico, parent)
{
    // Set after the base constructor has run setupUi, so this name is the one that stays.
    setObjectName(QStringLiteral("TfrmGiacenzaCarico"));
}

TfrmGiacenzaScarico::TfrmGiacenzaScarico(AppContext& ctx, QWidget* parent)
    : TfrmGiacenza(ctx, Operazione::Scarico, parent)
{
    setObjectName(QStringLiteral("TfrmGiacenzaScarico"));
}

std::optional<StockStep> ApriAggiornamentoGiacenza(AppContext& ctx, TfrmGiacenza::Operazione operazione,
                                                   QLineEdit* giacenzaRegistro, QWidget* owner)
{
    // Runs before the dialog takes its copy of the text, and the 0 stays in the register even when
    // the user cancels.
    ZeroIfEmpty(giacenzaRegistro);
    std::unique_ptr<TfrmGiacenza> dialog;
    if (operazione == TfrmGiacenza::Operazione::Carico)
        dialog = std::make_unique<TfrmGiacenzaCarico>(ctx, owner);
    else
        dialog = std::make_unique<TfrmGiacenzaScarico>(ctx, owner);
    dialog->setGiacenzaRegistro(giacenzaRegistro);
    dialog->exec();
    // The step is copied out before the dialog is destroyed on return.
    return dialog->passo();
}
