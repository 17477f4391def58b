#pragma once
#include "archive/tfrmarticoli.h"
#include "support/testcontext.h"

#include <QTest>

// The start-up register of the test's program, shown and active as the launcher leaves it.
// Null when the window could not be activated.
inline TfrmArticoli* ShowRegister(TestContext& t)
{
    auto* window = t.windows.create<TfrmArticoli>(WindowRegistry::Role::MainLevel, t.ctx);
    t.windows.showMainLevel(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}
