#pragma once
#include "ledger/ledger.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct AppContext;
class StocktakeTableModel;
namespace Ui {
class TfrmInventarioFisico;
}

// "Inventario fisico": the counts of the archive. A new count (its moment, description and
// cards); the table of its cards where figures are typed (Enter moves down) or entered after
// scanning a label; the differences with their value and totals; the choice for uncounted
// cards; the confirmation that adjusts every card and closes the count; the count sheets and
// the record through the report preview. Every figure is stored as it is entered.
class TfrmInventarioFisico : public QDialog
{
    Q_OBJECT
public:
    // Reads the counts; throws LedgerError or ArchivioError.
    explicit TfrmInventarioFisico(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmInventarioFisico() override;

    // Opens the window owned by owner, shown modally and destroyed on return; a failure to read
    // is said in a message and no window opens.
    static void Mostra(AppContext& ctx, QWidget* owner);

    // The number of the count shown; 0 when there is none.
    int conteggio() const { return m_number; }

public slots:
    void btnNuovoClick();
    void btnAggiornaClick();
    void cboConteggioChange(int index);
    void txtScansioneEnter();
    void txtQuantitaEnter();
    void chkDifferenzeClick();
    void optNonContatiClick();
    void btnFogliClick();
    void btnConfermaClick();
    void btnVerbaleClick();
    void btnEsciClick();

private:
    // Fills the list of counts and shows the one numbered select (or the newest open one).
    void loadList(int select);
    // Reads the shown count's cards, figures and differences again.
    void loadCount();
    // What the count allows (open, closed, none), then its figures.
    void showState();
    // The count's cards, figures and totals as the model holds them.
    void showFigures();
    // Enters a figure for the card at position, asking once per count whether a card counted
    // again adds up or is replaced; the card's count afterwards, or nothing after saying why not.
    std::optional<std::int64_t> enter(int position, std::int64_t quantity);
    // The ledger opened for writing, kept for the window's life once a figure is entered.
    Ledger& writer();
    // Runs work on the ledger, saying its failures; false when it failed.
    bool guarded(const std::function<void()>& work);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmInventarioFisico> m_ui;
    StocktakeTableModel* m_model = nullptr;
    std::optional<Ledger> m_writer;
    int m_number = 0;
    int m_scannedRow = -1; // the row the last scan found, waiting for its quantity
};
