#pragma once
#include "ledger/ledger.h"
#include "register/tfrmarticoli.h"
#include "support/testcontext.h"

#include <QTest>

// The start-up register of the test's program, shown and active as the launcher leaves it.
// Null when the window could not be activated.
inline TfrmArticoli* ShowRegister(TestContext& t)
{
    auto* window =
        t.windows.create<TfrmArticoli>(WindowRegistry::Role::MainLevel, t.ctx, LedgerCardSaver(t.ctx.programFolder));
    t.windows.showMainLevel(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}
