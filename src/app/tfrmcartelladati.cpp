/*
 * Asks where the data are to be kept, in the personal folder or in a shared one. The proposed path
 * sets the initial choice, the controls hold the answer, Cartella reads it, and the OK button
 * checks it before Ask can return it. The window creates and stores nothing: main passes Ask as a
 * callback to DataFolderAtStart.
 */
#include "app/tfrmcartelladati.h"
#include "ui_tfrmcartelladati.h"

#include "platform/dialogframe.h"
#include "platform/messages.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFileDialog>

TfrmCartellaDati::TfrmCartellaDati(Messages& messages, const QString& personalFolder, const QString& proposed,
                                   QWidget* parent)
    : QDialog(parent), m_messages(messages), m_personalFolder(WithTrailingSeparator(personalFolder)),
      m_ui(std::make_unique<Ui::TfrmCartellaDati>())
{
    m_ui->setupUi(this);
    UseFixedDialogFrame(this);
    m_ui->lblPersonale->setText(QDir::toNativeSeparators(QDir::cleanPath(m_personalFolder)));
    // Both paths are compared with a closing separator, so a proposed "/home/u/Velmora" matches
    // the personal folder "/home/u/Velmora/".
    const bool personal = WithTrailingSeparator(proposed) == m_personalFolder;
    if (!personal)
        m_ui->txtCartella->setText(QDir::toNativeSeparators(QDir::cleanPath(proposed)));
    m_ui->rbPersonale->setChecked(personal);
    m_ui->rbCondivisa->setChecked(!personal);
    // Called by hand because the signal is connected only below, so the choice set above has not
    // yet enabled or disabled the path field.
    rbCondivisaToggled(!personal);

    connect(m_ui->btnOK, &QPushButton::clicked, this, &TfrmCartellaDati::btnOKClick);
    connect(m_ui->btnAnnulla, &QPushButton::clicked, this, &TfrmCartellaDati::btnAnnullaClick);
    connect(m_ui->btnSfoglia, &QPushButton::clicked, this, &TfrmCartellaDati::btnSfogliaClick);
    connect(m_ui->rbCondivisa, &QRadioButton::toggled, this, &TfrmCartellaDati::rbCondivisaToggled);
}

TfrmCartellaDati::~TfrmCartellaDati() = default;

// The personal folder comes back with its closing separator, while a typed path gets none added.
// The result is empty when the shared folder is chosen and the field holds only spaces.
QString TfrmCartellaDati::Cartella() const
{
    if (m_ui->rbPersonale->isChecked())
        return m_personalFolder;
    return QDir::fromNativeSeparators(m_ui->txtCartella->text().trimmed());
}

std::optional<QString> TfrmCartellaDati::Ask(Messages& messages, const QString& personalFolder, const QString& proposed)
{
    TfrmCartellaDati window(messages, personalFolder, proposed);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    // The controls are read after exec has returned, which works because the window is hidden but
    // still alive here.
    return window.Cartella();
}

void TfrmCartellaDati::btnOKClick()
{
    const QString folder = Cartella();
    if (folder.isEmpty()) {
        m_messages.warning(this, windowTitle().trimmed(), QStringLiteral("Indicare la cartella condivisa."));
        m_ui->txtCartella->setFocus();
        return;
    }
    // A relative path would depend on the directory the program is started from. "/srv/dati"
    // passes, while "dati" and "~/dati" are refused and the window stays open. Whether the folder
    // exists is not asked here.
    if (!QDir::isAbsolutePath(folder)) {
        m_messages.warning(this, windowTitle().trimmed(),
                           QStringLiteral("Indicare il percorso completo della cartella, che inizi con /."));
        m_ui->txtCartella->setFocus();
        return;
    }
    accept();
}

void TfrmCartellaDati::btnAnnullaClick()
{
    reject();
}

void TfrmCartellaDati::btnSfogliaClick()
{
    const QString picked = QFileDialog::getExistingDirectory(this, QStringLiteral("Cartella condivisa dei dati"),
                                                             m_ui->txtCartella->text());
    // The picker returns an empty string when cancelled, and the typed path is then kept.
    if (!picked.isEmpty())
        m_ui->txtCartella->setText(QDir::toNativeSeparators(picked));
}

void TfrmCartellaDati::rbCondivisaToggled(bool checked)
{
    // The field is enabled before it is given the focus, since a disabled control cannot take it.
    m_ui->txtCartella->setEnabled(checked);
    m_ui->btnSfoglia->setEnabled(checked);
    if (checked)
        m_ui->txtCartella->setFocus();
}
