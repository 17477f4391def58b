#pragma once
#include "labels/calibrazione.h"

#include <QDialog>
#include <memory>

struct AppContext;
namespace Ui {
class TfrmCalibrazione;
}

// "Calibrazione stampante": the horizontal and vertical shift, in millimetres, that every label
// print and preview corrects. Shows the saved values, prints a test page with the values typed,
// and saves them in the installation's settings file.
class TfrmCalibrazione : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCalibrazione(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmCalibrazione() override;

    // The values in the boxes.
    Calibrazione calibrazione() const;

public slots:
    void btnProvaClick();
    void btnSalvaClick();
    void btnAnnullaClick();

private:
    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmCalibrazione> m_ui;
};
