#pragma once
#include <QColor>

// The system colours the windows name, with their standard values.
namespace velmora::colors {
inline const QColor GradientInactiveCaption{215, 228, 242}; // resting colour of edit boxes
inline const QColor HotLight{0, 102, 204};
inline const QColor InfoBk{255, 255, 225};          // tooltip background
inline const QColor Focused{255, 255, 0};           // edit box with the focus
inline const QColor BelowMinimum{255, 204, 204};    // stock box of a card at or below its warning level
inline const QColor SkyBlue{166, 202, 240};         // #A6CAF0
inline const QColor InactiveCaption{191, 205, 219}; // background of the login windows
inline const QColor LightGrey{240, 240, 240};       // background of the help windows
} // namespace velmora::colors
