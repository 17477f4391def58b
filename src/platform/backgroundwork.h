#pragma once
#include "platform/workprogress.h"

#include <QString>

class QWidget;

// Runs work on a thread of its own while the window's thread goes on painting, with the
// progress window over parent once the work has lasted delayMs (ProgressWindow). Until that
// window shows, the user's clicks and keys wait, so the window behind cannot start the same work
// twice; once it shows it is modal, and "Annulla" makes the work's next step return false.
// Returns when the work has ended: whether the user asked it to stop. An exception the work
// threw is thrown again here. The work must not touch widgets.
bool RunWithProgress(QWidget* parent, const QString& caption, const QString& text,
                     const std::function<void(const WorkProgress&)>& work, int delayMs = 400);
