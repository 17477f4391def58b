#pragma once
#include "platform/desktopshell.h"

#include <QList>

// Records what the program asked the desktop to open.
class FakeDesktopShell final : public DesktopShell
{
public:
    void open(const QUrl& url) override { opened.push_back(url); }
    QList<QUrl> opened;
};
