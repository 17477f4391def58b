#pragma once

class QColor;
class QWidget;

// The fixed dialog frame, and the window centred on the screen whenever it is shown.
void SetUpFixedDialog(QWidget* window);

// The background of the whole window in the given colour.
void SetWindowBackground(QWidget* window, const QColor& colour);
