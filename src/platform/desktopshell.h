#pragma once
#include <QString>
#include <QUrl>

// Opens documents, folders and links with the desktop's associated program, with the
// hourglass cursor around the call. The result is never examined.
class DesktopShell
{
public:
    virtual ~DesktopShell() = default;
    virtual void open(const QUrl& url) = 0;
    void openFile(const QString& path) { open(QUrl::fromLocalFile(path)); }
};
