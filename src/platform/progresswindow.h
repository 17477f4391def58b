#pragma once
#include <QProgressDialog>
#include <QString>

// A modal progress window for long work done on the window's own thread (or on a thread of its
// own, platform/backgroundwork.h). It appears only once
// the work has lasted `delayMs`, and every step lets Qt paint the windows and take the click
// on "Annulla", so nothing looks frozen. The last step (done == total) greys the button: the
// work is then past the point where it can stop.
class ProgressWindow
{
public:
    ProgressWindow(QWidget* parent, const QString& caption, const QString& text, int delayMs = 400);
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Moves the bar; false once the user asked to stop.
    bool step(qint64 done, qint64 total);
    // Whether the window has appeared (the work has lasted its delay).
    bool shown() const { return m_dialog.isVisible(); }

private:
    QProgressDialog m_dialog;
};
