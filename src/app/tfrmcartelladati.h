#pragma once
#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class Messages;
namespace Ui {
class TfrmCartellaDati;
}

// "Cartella dei dati": asked at the first start of an installed program. The data go to the
// user's own folder (~/Velmora) or to a shared folder typed or picked; a data server will be a
// third choice of this window.
class TfrmCartellaDati : public QDialog
{
    Q_OBJECT
public:
    // personalFolder is the user's own data folder; proposed is preselected (the personal
    // folder, or another one as the shared folder).
    TfrmCartellaDati(Messages& messages, const QString& personalFolder, const QString& proposed,
                     QWidget* parent = nullptr);
    ~TfrmCartellaDati() override;

    // The folder chosen, as typed or as the personal folder.
    QString Cartella() const;

    // Shows the window modally: the folder chosen, or nothing when the user gives up.
    static std::optional<QString> Ask(Messages& messages, const QString& personalFolder, const QString& proposed);

public slots:
    void btnOKClick();
    void btnAnnullaClick();
    void btnSfogliaClick();
    void rbCondivisaToggled(bool checked);

private:
    Messages& m_messages;
    QString m_personalFolder;
    std::unique_ptr<Ui::TfrmCartellaDati> m_ui;
};
