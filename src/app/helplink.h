#pragma once
#include <functional>

class QLabel;
class QWidget;

// The link of the help, information and about windows: an icon and a label that behave
// alike. Any mouse button pressed on either turns the label blue; released, the label turns
// back to maroon and the link opens.
void AttachLink(QWidget* icon, QLabel* label, std::function<void()> open);

// Maroon, underlined, hand cursor: the look of a link label at rest.
void StyleLinkLabel(QLabel* label);
