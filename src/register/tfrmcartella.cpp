/*
 * Opens the folder tied to a saved card, creating what is missing on the way.
 * ApriCartellaAssociata turns away a blank position, then fills the dialog's two labels through
 * setScheda and runs it modally. The labels are the dialog's only record of the card: cmdApriClick
 * reads them back to work out the path, so they must be set before the dialog is shown.
 */
#include "register/tfrmcartella.h"
#include "ui_tfrmcartella.h"

#include "platform/appcontext.h"
#include "platform/desktopshell.h"
#include "platform/dialogframe.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "register/cartellaassociata.h"

#include <QDir>

namespace {
// Written into the label by ApriCartellaAssociata and compared in cmdApriClick; sharing one
// constant keeps the two in agreement.
const QString kArchivioArticoli = QStringLiteral("articoli");
}

TfrmCartella::TfrmCartella(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmCartella>())
{
    m_ui->setupUi(this);
    UseFixedDialogFrame(this);
    connect(m_ui->cmdApri, &QPushButton::clicked, this, &TfrmCartella::cmdApriClick);
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, &TfrmCartella::btnChiudiClick);
}

// Defined here because destroying the unique_ptr needs the complete Ui class, which the header
// only declares.
TfrmCartella::~TfrmCartella() = default;

void TfrmCartella::setScheda(const QString& database, const QString& posizione)
{
    m_ui->lblDatabase->setText(database);
    m_ui->lblMemory->setText(posizione);
}

void TfrmCartella::cmdApriClick()
{
    if (TrimBlanks(m_ui->lblDatabase->text()) != kArchivioArticoli)
        return;
    // Without a path for this position nothing is created and the dialog stays open.
    const std::optional<QString> cartella = CartellaScheda(m_ctx.programFolder, m_ui->lblMemory->text());
    if (!cartella)
        return;
    // Failures to create are not reported: the shell then shows what it makes of the path.
    const QString base = CartelleAssociate(m_ctx.programFolder);
    // QDir::mkdir makes one level only, so the parent folder has to come before the card's own.
    if (!QDir(base).exists())
        QDir().mkdir(base);
    if (!QDir(*cartella).exists())
        QDir().mkdir(*cartella);
    m_ctx.shell->openFile(*cartella);
    accept();
}

void TfrmCartella::btnChiudiClick()
{
    reject();
}

void ApriCartellaAssociata(AppContext& ctx, const QString& posizione, QWidget* owner)
{
    const QString trimmed = TrimBlanks(posizione);
    if (trimmed.isEmpty()) {
        ctx.messages->warning(
            owner, QStringLiteral("Operazione non applicabile"),
            QStringLiteral("La funzione Cartella associata si attiva solo dopo aver salvato la scheda."));
        return;
    }
    TfrmCartella dialog(ctx, owner);
    dialog.setScheda(kArchivioArticoli, trimmed);
    dialog.exec();
}
