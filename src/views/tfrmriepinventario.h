#pragma once
#include "views/cardlistwindow.h"

#include <memory>

namespace Ui {
class TfrmRiepInventario;
}

// The inventory: a line for every card with a code and the total value of the stock. A line
// double-clicked loads its card into the register.
class TfrmRiepInventario : public CardListWindow
{
    Q_OBJECT
public:
    explicit TfrmRiepInventario(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmRiepInventario() override;

public slots:
    // "Inventario al": the list and the total at the end of the chosen day.
    void cmdInventarioAlClick();

private:
    void fillList() override;
    CardListPrint printOut() const override;

    std::unique_ptr<Ui::TfrmRiepInventario> m_ui;
    int m_unreadableValues = 0;
    QString m_method; // printed under the total of an inventory at a date
};
