/*
 * Hands a URL to the desktop's handler while a WaitCursor object lives.
 */
#include "platform/qtdesktopshell.h"

#include "platform/waitcursor.h"

#include <QDesktopServices>

void QtDesktopShell::open(const QUrl& url)
{
    const WaitCursor wait;
    QDesktopServices::openUrl(url);
}
