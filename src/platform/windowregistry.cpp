#include "platform/windowregistry.h"

#include <QScreen>

WindowRegistry::~WindowRegistry()
{
    // Destroy in the reverse order of creation, as later windows may refer to earlier ones.
    while (!m_windows.empty())
        m_windows.pop_back();
}

void WindowRegistry::add(std::unique_ptr<QWidget> window, Role role)
{
    m_windows.push_back({std::move(window), role});
}

std::vector<QWidget*> WindowRegistry::windows() const
{
    std::vector<QWidget*> result;
    result.reserve(m_windows.size());
    for (const auto& entry : m_windows)
        result.push_back(entry.window.get());
    return result;
}

void WindowRegistry::showMainLevel(QWidget* target)
{
    if (target->windowState() & Qt::WindowMaximized) {
        // Without a window manager (a bare X server) maximising does nothing: take the
        // screen's free area ourselves.
        if (QScreen* screen = target->screen())
            target->setGeometry(screen->availableGeometry());
        target->showMaximized();
    } else
        target->show();
    target->raise();
    target->activateWindow();
    for (const auto& entry : m_windows) {
        if (entry.role == Role::MainLevel && entry.window.get() != target && entry.window->isVisible())
            entry.window->hide();
    }
}
