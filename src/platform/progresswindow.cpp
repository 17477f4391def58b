/*
 * Wraps a QProgressDialog whose bar has a fixed number of steps, whatever the size of the work.
 * The caller reports through step and stops when it returns false.
 */
#include "platform/progresswindow.h"

#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kSteps = 1000;

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& caption, const QString& text, int delayMs)
    : m_dialog(text, QStringLiteral("Annulla"), 0, kSteps, parent,
               Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    m_dialog.setObjectName(QStringLiteral("frmAvanzamento"));
    m_dialog.setWindowTitle(caption);
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.setMinimumDuration(delayMs);
    m_dialog.setMinimumWidth(420);
    // Left on, these two would reset and hide the dialog once the bar reaches its maximum.
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setValue(0);
}

bool ProgressWindow::step(qint64 done, qint64 total)
{
    // 3 of 8 gives 375 and 1999 of 2000 gives 999; a total of 0 stays at 0.
    const int value = total > 0 ? static_cast<int>(std::clamp<qint64>(done * kSteps / total, 0, kSteps)) : 0;
    // Done before setValue, which handles waiting events and could still take a click.
    if (value == kSteps) {
        if (auto* cancel = m_dialog.findChild<QPushButton*>())
            cancel->setEnabled(false);
    }
    // A modal progress dialog lets Qt process the events waiting here.
    m_dialog.setValue(value);
    return !m_dialog.wasCanceled();
}
