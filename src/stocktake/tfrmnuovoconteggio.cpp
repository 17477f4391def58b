/*
 * Asks for the moment, the description and the card filter of a new count and hands them back as
 * one Request. Chiedi() builds the dialog, runs it and reads the boxes only once it is accepted,
 * so cancelling gives nullopt.
 */
#include "stocktake/tfrmnuovoconteggio.h"
#include "ui_tfrmnuovoconteggio.h"

#include "platform/dialogframe.h"
#include "platform/textrules.h"

TfrmNuovoConteggio::TfrmNuovoConteggio(const QDateTime& now, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmNuovoConteggio>())
{
    m_ui->setupUi(this);
    UseFixedDialogFrame(this);
    // To the minute, as the box shows it: a count "at 18:00" means up to 18:00:59.
    m_ui->dtpData->setDateTime(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())));
    connect(m_ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmNuovoConteggio::~TfrmNuovoConteggio() = default;

TfrmNuovoConteggio::Request TfrmNuovoConteggio::request() const
{
    const QDateTime shown = m_ui->dtpData->dateTime();
    // The second becomes 59 here, not in the box: left unchanged, a box filled with 18:00:00 gives
    // back 18:00:59. The description is trimmed; the filter texts go out as typed.
    return {QDateTime(shown.date(), QTime(shown.time().hour(), shown.time().minute(), 59)),
            TrimBlanks(m_ui->txtDescrizione->text()),
            {m_ui->txtCollocazione->text(), m_ui->txtTipologia->text(), m_ui->txtMarca->text(),
             m_ui->txtFornitore->text()}};
}

std::optional<TfrmNuovoConteggio::Request> TfrmNuovoConteggio::Chiedi(const QDateTime& now, QWidget* parent)
{
    TfrmNuovoConteggio dialog(now, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.request();
}
