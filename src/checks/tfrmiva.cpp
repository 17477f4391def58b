#include "checks/tfrmiva.h"
#include "ui_tfrmiva.h"

#include "checks/codebox.h"
#include "checks/vatnumber.h"
#include "platform/appcontext.h"
#include "platform/dialogframe.h"
#include "platform/messages.h"
#include "platform/textrules.h"

namespace {
constexpr int kVatNumberBytes = 11;
const QString kApplicationTitle = QStringLiteral("Velmora");
} // namespace

TfrmIva::TfrmIva(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), ui(std::make_unique<Ui::TfrmIva>())
{
    ui->setupUi(this);
    UseFixedDialogFrame(this);
    AttachCodeBox(ui->txtCodice, ui->cmdPartitaIva, {.length = kVatNumberBytes, .upperCase = true, .digitsOnly = true});
    connect(ui->cmdPartitaIva, &QPushButton::clicked, this, &TfrmIva::cmdPartitaIvaClick);
}

TfrmIva::~TfrmIva() = default;

void TfrmIva::setCode(const QString& code)
{
    PresetCode(ui->txtCodice, code);
}

void TfrmIva::setInstructions(const QString& caption, const QString& line1, const QString& line2)
{
    setWindowTitle(caption);
    ui->lblInfo->setText(line1);
    ui->lblInfo02->setText(line2);
}

void TfrmIva::cmdPartitaIvaClick()
{
    const QByteArray number = AsciiUpper(ui->txtCodice->text()).toUtf8();
    if (number.size() != kVatNumberBytes) {
        m_ctx.messages->warning(
            this, QStringLiteral("Controllo non applicabile"),
            QStringLiteral("Attenzione: la partita IVA deve essere composta da 11 caratteri numerici."));
        return;
    }
    const std::string_view digits(number.constData(), number.size());
    const std::string_view office = IsValidVatNumber(digits) ? VatOfficeName(digits.substr(7, 3)) : std::string_view{};
    const QString officeName = TrimBlanks(QString::fromUtf8(office.data(), office.size()));
    if (officeName.isEmpty()) {
        // A wrong check digit and an office code that names no office get the same answer.
        m_ctx.messages->warning(this, QStringLiteral("Risultato controllo partita IVA"),
                                QStringLiteral("Attenzione: il numero di partita IVA digitato risulta ERRATO!\n\n"
                                               "Non è quindi possibile fornire informazioni relative all'Ufficio "
                                               "provinciale che lo ha rilasciato."));
    } else {
        m_ctx.messages->plain(this, kApplicationTitle,
                              QStringLiteral("Il numero di partita IVA digitato risulta VALIDO.\n\n"
                                             "E' stato rilasciato dall'Ufficio provinciale del Comune di ") +
                                  officeName + QLatin1Char('.'));
    }
    accept();
}
