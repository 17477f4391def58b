/*
 * Declares the DesktopShell that opens URLs through Qt's desktop services.
 */
#pragma once
#include "platform/desktopshell.h"

class QtDesktopShell final : public DesktopShell
{
public:
    void open(const QUrl& url) override;
};
