#pragma once
#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

// A call from one window to another: a callback that app wires at start-up. Calling a link that
// was never wired does nothing, so a window shown on its own (in a test, in the guide's
// pictures) needs no stand-ins for the windows it does not use.
template <class... Args>
class WindowLink
{
public:
    WindowLink& operator=(std::function<void(Args...)> call)
    {
        m_call = std::move(call);
        return *this;
    }
    void operator()(Args... args) const
    {
        if (m_call)
            m_call(args...);
    }

private:
    std::function<void(Args...)> m_call;
};

// The help pages that windows below app ask for.
enum class HelpPage
{
    Register,
    LabelSheet,
    TableExport
};

// Every way a window reaches another window. A window calls these and never includes another
// window's header; app decides which window answers.
struct WindowLinks
{
    // Main-level windows: the one asked for takes the screen from the one shown.
    WindowLink<> showLauncher;
    WindowLink<> showLogin; // with the password box emptied
    WindowLink<> showChangePassword;
    WindowLink<> showRegister;
    WindowLink<> showLabelSheet;

    // Help: a new window owned by owner, or the one created at start-up.
    WindowLink<QWidget*, HelpPage> showHelp;
    WindowLink<HelpPage> showStartupHelp;

    // The register's tools in windows of other folders, each created for one use and owned by owner.
    WindowLink<QWidget*> openSearch;
    // The search window listing, as its results, the cards at these 1-based positions (the
    // cards one scan found), for the user to pick one.
    WindowLink<QWidget*, const std::vector<int>&> openSearchWith;
    WindowLink<QWidget*> openInventory;
    WindowLink<QWidget*> openBelowMinimum;
    WindowLink<QWidget*> openTable;
    WindowLink<QWidget*, const QString&> openFiscalCodeCheck;
    WindowLink<QWidget*, const QString&> openVatNumberCheck;
    // The stock movements of the card at a position.
    WindowLink<QWidget*, int> openMovements;
    // The stocktake ("Inventario fisico").
    WindowLink<QWidget*> openStocktake;

    // The label sheet: its import dialog, and the import handing back a card's six label lines
    // and description.
    WindowLink<QWidget*> openLabelImport;
    WindowLink<const std::array<QString, 6>&, const QString&> fillLabel;
    // A label for each card at these 1-based positions, in that order (the list windows'
    // "Stampa etichette"), through the label print dialog, owned by owner.
    WindowLink<QWidget*, const std::vector<int>&> printLabels;
};
