/*
 * Lets the user raise or lower the stock held in a register's line edit, through a modal dialog
 * with two variants that differ in wording, colour and preselected reason.
 * ApriAggiornamentoGiacenza builds the variant, hands it the register's box and then runs it.
 * Calcola passes the three number boxes through ComputeStock; Applica does the same, then derives
 * the step from the total and the stock remembered at opening. That remembered stock is the
 * baseline of the step, so setGiacenzaRegistro has to run before exec.
 */
#include "register/tfrmgiacenza.h"
#include "ui_tfrmgiacenza.h"

#include "archive/importi.h"
#include "platform/appcontext.h"
#include "platform/colors.h"
#include "platform/dialogframe.h"
#include "platform/fieldbehaviour.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "platform/typingfilters.h"

#include <QLineEdit>

namespace {

const QString kZero = QStringLiteral("0");

// The reason is held by reference, so WordingOf may only bind it to a QString that outlives the
// Wording.
struct Wording
{
    const char* picture;
    const char* instruction;
    const char* quantityLabel;
    QColor quantityColour;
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

// Blanks are trimmed for the test only: a box with just blanks becomes "0", while " 5 " or letters
// stay as typed.
void ZeroIfEmpty(QLineEdit* box)
{
    if (TrimBlanks(box->text()).isEmpty())
        box->setText(kZero);
}

} // namespace

TfrmGiacenza::TfrmGiacenza(AppContext& ctx, Operazione operazione, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_operazione(operazione), m_ui(std::make_unique<Ui::TfrmGiacenza>())
{
    m_ui->setupUi(this);
    UseFixedDialogFrame(this);

    const Wording wording = WordingOf(operazione);
    // The wording is kept in narrow literals with accented letters, so it is decoded as UTF-8.
    m_ui->icoGiacenza->setPicture(QString::fromUtf8(wording.picture));
    m_ui->lblIstruzioni01->setText(QString::fromUtf8(wording.instruction));
    m_ui->lblQuant->setText(QString::fromUtf8(wording.quantityLabel));
    QPalette quantity = m_ui->txtQuant->palette();
    quantity.setColor(QPalette::Text, wording.quantityColour);
    m_ui->txtQuant->setPalette(quantity);
    m_ui->cmbCausale->addItems(StockReasons());
    // Needs the items added above, because a combo box that is not editable only selects a text
    // already in its list.
    m_ui->cmbCausale->setCurrentText(wording.reason);
    AttachHighlight(m_ui->txtNota, velmora::colors::GradientInactiveCaption);

    // The limits of the form hold for typing; results and the register's stock are shown whole.
    for (QLineEdit* box : {m_ui->txtGiacenza, m_ui->txtQuant, m_ui->txtTotale})
        AttachTypingLimit(box, box->maxLength());
    for (QLineEdit* box : {m_ui->txtGiacenza, m_ui->txtQuant}) {
        AttachHighlight(box, velmora::colors::GradientInactiveCaption);
        AttachDigitsOnly(box);
    }
    // Only the stock box has this rule; an emptied quantity reaches ComputeStock as it is.
    AttachLeaveRule(m_ui->txtGiacenza, [box = m_ui->txtGiacenza] { ZeroIfEmpty(box); });
    AttachEnterTarget(m_ui->txtGiacenza, m_ui->txtQuant);
    AttachEnterTarget(m_ui->txtQuant, m_ui->btnCalcola);
    AttachEnterTarget(m_ui->txtTotale, m_ui->btnApplica);

    connect(m_ui->btnCalcola, &QPushButton::clicked, this, &TfrmGiacenza::btnCalcolaClick);
    connect(m_ui->btnApplica, &QPushButton::clicked, this, &TfrmGiacenza::btnApplicaClick);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &TfrmGiacenza::btnAnnullaClick);
}

// Defined here, where the Ui class is complete, because unique_ptr cannot delete the type the
// header only declares.
TfrmGiacenza::~TfrmGiacenza() = default;

// The box must not be null, as it is read at once. Its trimmed text becomes the baseline for the
// step and for detecting a stock edited in the dialog.
void TfrmGiacenza::setGiacenzaRegistro(QLineEdit* box)
{
    m_giacenzaRegistro = box;
    m_giacenzaPrima = TrimBlanks(box->text());
    m_ui->txtGiacenza->setText(m_giacenzaPrima);
}

void TfrmGiacenza::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_ui->txtQuant->setFocus();
}

// The stock and quantity boxes are overwritten too, so later reads see the texts ComputeStock
// returned and not the typed ones.
void TfrmGiacenza::btnCalcolaClick()
{
    const StockOperation change =
        m_operazione == Operazione::Carico ? StockOperation::Increase : StockOperation::Decrease;
    const StockComputation r =
        ComputeStock(change, m_ui->txtGiacenza->text(), m_ui->txtQuant->text(), m_ui->txtTotale->text());
    m_ui->txtGiacenza->setText(r.stock);
    m_ui->txtQuant->setText(r.quantity);
    m_ui->txtTotale->setText(r.total);
}

void TfrmGiacenza::btnApplicaClick()
{
    // Taking the focus away first runs the leave rule of the box being edited.
    m_ui->panIstruzioni->setFocus();
    // Calculates again, so that edits made since the last Calcola click are taken in before the
    // total is read.
    btnCalcolaClick();
    const QString totale = TrimBlanks(m_ui->txtTotale->text());
    // The step counts from the register's stock, also when the user edited the current stock here.
    const auto prima = WholeStock(m_giacenzaPrima);
    const auto dopo = WholeStock(totale);
    std::optional<StockStep> passo;
    if (prima && dopo)
        passo = StockStep{*dopo - *prima, m_ui->cmbCausale->currentText(), TrimBlanks(m_ui->txtNota->text())};
    // A step of 0 skips the reason check but is still handed back as a step.
    if (passo && passo->quantity != 0) {
        const QString refusal = ReasonRefusal(passo->reason, passo->quantity);
        // A stock edited here, or made "0" by a text that is not a number, is a correction of the
        // stock rather than the change the reason names: it goes without the reason, and the save
        // records it as such. The quantity itself going against the reason is refused.
        if (!refusal.isEmpty() && TrimBlanks(m_ui->txtGiacenza->text()) != m_giacenzaPrima) {
            passo.reset();
        } else if (!refusal.isEmpty()) {
            m_ctx.messages->warning(this, QStringLiteral("Causale non valida"),
                                    QStringLiteral("Attenzione: %1.").arg(refusal));
            // The dialog stays open with the register's box and m_passo untouched, so the user can
            // pick another reason.
            m_ui->cmbCausale->setFocus();
            return;
        }
    }
    // The QPointer turns null if the register's box is destroyed while the dialog is open.
    if (m_giacenzaRegistro)
        m_giacenzaRegistro->setText(totale);
    // Set only here, so cancelling leaves it empty; it can also be empty after an accepted dialog.
    m_passo = passo;
    accept();
}

void TfrmGiacenza::btnAnnullaClick()
{
    reject();
}

TfrmGiacenzaCarico::TfrmGiacenzaCarico(AppContext& ctx, QWidget* parent) : TfrmGiacenza(ctx, Operazione::Carico, parent)
{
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
    // Must come before setGiacenzaRegistro, which would otherwise remember an empty text instead
    // of "0" as the baseline.
    ZeroIfEmpty(giacenzaRegistro);
    std::unique_ptr<TfrmGiacenza> dialog;
    if (operazione == TfrmGiacenza::Operazione::Carico)
        dialog = std::make_unique<TfrmGiacenzaCarico>(ctx, owner);
    else
        dialog = std::make_unique<TfrmGiacenzaScarico>(ctx, owner);
    dialog->setGiacenzaRegistro(giacenzaRegistro);
    dialog->exec();
    // The optional is copied into the return value before the dialog that owns it is destroyed.
    return dialog->passo();
}
