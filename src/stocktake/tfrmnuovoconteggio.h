#pragma once
#include "ledger/stocktake.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class TfrmNuovoConteggio;
}

// "Nuovo conteggio": the moment the stock is counted at (now unless changed), a description and
// the texts that pick the cards to count.
class TfrmNuovoConteggio : public QDialog
{
    Q_OBJECT
public:
    struct Request
    {
        QDateTime when;
        QString description;
        StocktakeFilter filter;
    };

    TfrmNuovoConteggio(const QDateTime& now, QWidget* parent = nullptr);
    ~TfrmNuovoConteggio() override;

    Request request() const;

    // Shown modally; nothing when the user cancels.
    static std::optional<Request> Chiedi(const QDateTime& now, QWidget* parent);

private:
    std::unique_ptr<Ui::TfrmNuovoConteggio> m_ui;
};
