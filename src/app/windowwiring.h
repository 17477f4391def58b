#pragma once
#include "views/loadcard.h"

struct AppContext;

// Wires every link of ctx.links to the program's windows: main-level windows and the start-up
// help window are the start-up instances of ctx.windows, looked up by class when the link is
// called; the other windows are created for one use, owned by the window that asked.
void WireWindowLinks(AppContext& ctx);

// The register's MostraScheda, for the lists whose double-click shows a card there; does nothing
// when the program has no register.
CardTarget RegisterCardTarget(AppContext& ctx);
