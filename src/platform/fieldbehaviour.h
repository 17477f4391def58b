#pragma once
#include <QColor>
#include <functional>
#include <vector>

class QWidget;

// Small behaviours attached to edit boxes by the windows that own them, so every window
// follows the same conventions without repeating the code per box.

// Yellow while the box has the focus, the resting colour otherwise.
void AttachHighlight(QWidget* box, const QColor& resting);

// Enter moves the focus to target. When consumed the Enter key goes no further; otherwise it
// is passed on to the box like any other key.
void AttachEnterTarget(QWidget* box, QWidget* target, bool consume = true);

// Runs after the highlight has been taken away, each time the box loses the focus.
void AttachLeaveRule(QWidget* box, std::function<void()> rule);

// Applies a colour to the box's editable background.
void SetBoxColour(QWidget* box, const QColor& colour);
