#pragma once
#include "views/cardlistwindow.h"

#include <memory>

namespace Ui {
class TfrmRiepSottoscorta;
}

// The articles running out: every card whose stock is at or below its warning level. A line
// double-clicked loads its card into the register.
class TfrmRiepSottoscorta : public CardListWindow
{
    Q_OBJECT
public:
    explicit TfrmRiepSottoscorta(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmRiepSottoscorta() override;

private:
    void fillList() override;
    CardListPrint printOut() const override;

    std::unique_ptr<Ui::TfrmRiepSottoscorta> m_ui;
};
