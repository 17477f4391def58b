#include "platform/qtdesktopshell.h"

#include <QApplication>
#include <QDesktopServices>

void QtDesktopShell::open(const QUrl& url)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(url);
    QApplication::restoreOverrideCursor();
}
