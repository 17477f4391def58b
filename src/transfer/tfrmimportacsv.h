#pragma once
#include "transfer/csvimport.h"

#include <QDialog>
#include <memory>

struct AppContext;
class ImportProblemModel;
namespace Ui {
class TfrmImportaCsv;
}

// The preview of an import from a CSV file: how many rows, which column fills which field,
// every problem row by row, and the choice to update cards with the same code. "Importa"
// writes the cards and closes the dialog with Accepted; nothing is written before.
class TfrmImportaCsv : public QDialog
{
    Q_OBJECT
public:
    TfrmImportaCsv(AppContext& ctx, const QString& csvPath, QWidget* parent = nullptr);
    ~TfrmImportaCsv() override;

    // False when the file cannot be imported at all; the reason is in error(). A preview the
    // user stopped is not planned either: plan().cancelled.
    bool planned() const { return m_planned; }
    const QString& error() const { return m_error; }
    const ImportPlan& plan() const { return m_plan; }
    // How long the work goes on before its progress window appears (tests show it at once).
    void setProgressDelay(int ms) { m_progressDelay = ms; }

public slots:
    void chkAggiornaClick();
    void btnImportaClick();

private:
    void makePlan();
    void showPlan();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmImportaCsv> m_ui;
    ImportProblemModel* m_problems = nullptr;
    QString m_path;
    ImportPlan m_plan;
    bool m_planned = false;
    QString m_error;
    int m_progressDelay = 400;
};
