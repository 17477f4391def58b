#pragma once
#include "archive/stockchange.h"

#include <QDialog>
#include <QPointer>
#include <memory>

struct AppContext;
class QLineEdit;
namespace Ui {
class TfrmGiacenza;
}

// Adds a quantity to, or subtracts it from, the stock shown in the register, with the reason
// and a note for the movement. The result is written into the register's stock box; the card
// (and its movement) is stored when the user saves it there.
class TfrmGiacenza : public QDialog
{
    Q_OBJECT
public:
    enum class Operazione
    {
        Carico,
        Scarico
    };

    ~TfrmGiacenza() override;

    // The register's stock box: read for the current stock, written by "Applica e chiudi".
    void setGiacenzaRegistro(QLineEdit* box);
    // After "Applica e chiudi": the change of the register's stock with its reason and note.
    const std::optional<StockStep>& passo() const { return m_passo; }

public slots:
    void btnCalcolaClick();
    void btnApplicaClick();
    void btnAnnullaClick();

protected:
    TfrmGiacenza(AppContext& ctx, Operazione operazione, QWidget* parent);
    void showEvent(QShowEvent* event) override; // FormShow

private:
    AppContext& m_ctx;
    Operazione m_operazione;
    QPointer<QLineEdit> m_giacenzaRegistro;
    QString m_giacenzaPrima; // the register's stock when the dialog opened
    std::optional<StockStep> m_passo;
    std::unique_ptr<Ui::TfrmGiacenza> m_ui;
};

// Stock increase, opened by the register's "+".
class TfrmGiacenzaCarico : public TfrmGiacenza
{
    Q_OBJECT
public:
    explicit TfrmGiacenzaCarico(AppContext& ctx, QWidget* parent = nullptr);
};

// Stock decrease, opened by the register's "-".
class TfrmGiacenzaScarico : public TfrmGiacenza
{
    Q_OBJECT
public:
    explicit TfrmGiacenzaScarico(AppContext& ctx, QWidget* parent = nullptr);
};

// The register's "+" and "-": an empty stock box becomes "0" first (and stays so even if the
// dialog is cancelled); then the dialog is created for this use, shown modally and destroyed.
// Returns the applied change, nothing when the dialog was cancelled.
std::optional<StockStep> ApriAggiornamentoGiacenza(AppContext& ctx, TfrmGiacenza::Operazione operazione,
                                                   QLineEdit* giacenzaRegistro, QWidget* owner);
