#pragma once

class QWidget;

// Places panel at the centre of its window, with integer halves that drop the fraction
// (window width div 2 - panel width div 2). The position becomes negative, and the panel is
// clipped on both sides, when the window is smaller than the panel. The size is kept.
void CentrePanel(QWidget* panel, const QWidget* window);
