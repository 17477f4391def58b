/*
 * Turns a card save into a chain of movements leading from the stock stored before it to the
 * card's new stock, and finds the account name to record. The chain is built in memory; ids and
 * positions keep their defaults.
 */
#include "ledger/movementplan.h"

#include "archive/importi.h"
#include "ledger/ledgerstate.h"
#include "platform/numbers.h"
#include "platform/textrules.h"

#include <QtGlobal>

#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

std::vector<Movement> PlanMovements(const CardSave& save, std::int64_t before, const Movement& stamp,
                                    const std::function<bool(int position)>& hasInitialStock)
{
    const auto after = CardStock(save.card);
    if (!after)
        throw std::invalid_argument("la giacenza non è un numero intero");
    const std::int64_t difference = *after - before;
    // Returns before the steps are read, so steps that cancel out, such as +3 and -3, leave no
    // movement.
    if (difference == 0)
        return {};

    std::vector<StockStep> steps;
    std::int64_t explained = 0;
    for (const StockStep& step : save.change.steps) {
        if (step.quantity != 0)
            steps.push_back(step);
        explained += step.quantity;
    }
    // From 10 to 7, steps of -5 and +2 sum to -3 and are kept; -5 alone does not, so one movement
    // of -3 replaces it.
    if (steps.empty() || explained != difference) {
        QString reason = save.change.reason;
        if (reason.isEmpty()) // a new card's stock below zero is no initial stock: a correction
            reason = save.position == 0 && difference > 0 ? ReasonInitialStock : ReasonInventoryAdjustment;
        steps = {{difference, reason, save.change.note}};
    }

    Movement base;
    base.when = stamp.when;
    base.user = stamp.user;
    base.computer = stamp.computer;
    base.code = TrimBlanks(save.card.text(Campo::Codice));
    base.description = TrimBlanks(save.card.text(Campo::Descrizione));
    base.unitCost = TextToNumber(save.card.text(Campo::Costo));
    std::vector<Movement> movements;
    std::int64_t stock = before;
    bool initial = false;
    for (const StockStep& step : steps) {
        if (const QString refusal = ReasonRefusal(step.reason, step.quantity); !refusal.isEmpty())
            throw StockStepRefused(refusal);
        if (step.reason == ReasonInitialStock) {
            // The flag catches a repeat within this save; the callback is asked only about a
            // stored card.
            if (initial || (save.position > 0 && hasInitialStock(save.position)))
                throw StockStepRefused(SecondInitialStockText(save.position));
            initial = true;
        }
        Movement m = base;
        m.quantity = step.quantity;
        // Each movement starts where the previous one ended, and since the quantities sum to
        // difference, the last stockAfter equals the card's stock.
        m.stockBefore = stock;
        stock += step.quantity;
        m.stockAfter = stock;
        m.reason = step.reason;
        m.note = step.note;
        movements.push_back(std::move(m));
    }
    return movements;
}

QString CurrentSystemUser()
{
    // The account the program runs under, as the system knows it; the environment may lie or be empty.
    struct passwd entry
    {};
    struct passwd* found = nullptr;
    char buffer[1024];
    // A uid without an entry gives 0 with found null, and a buffer too small gives an error; both
    // fall through to the environment.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
        if (QString user = qEnvironmentVariable(name); !user.isEmpty())
            return user;
    }
    return QStringLiteral("sconosciuto");
}
