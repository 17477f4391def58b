/*
 * Halves each size before subtracting: window 800 and panel 301 give 400 - 150 = 250, not 249.
 */
#include "platform/centring.h"

#include <QWidget>

void CentrePanel(QWidget* panel, const QWidget* window)
{
    const auto half = [](int v) { return v >= 0 ? v / 2 : -((-v) / 2); };
    panel->move(half(window->width()) - half(panel->width()), half(window->height()) - half(panel->height()));
}
