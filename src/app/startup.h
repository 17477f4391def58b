#pragma once

struct AppContext;

// Creates every window of the program once, in its fixed order, into ctx.windows.
void CreateStartupWindows(AppContext& ctx);

// The window shown when the program starts.
class QWidget;
QWidget* FirstWindow(AppContext& ctx);
