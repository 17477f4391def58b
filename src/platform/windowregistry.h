#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

// The windows created once at start-up, in their fixed order; the first is the main window.
// Main-level windows (login, launcher, change password, register, label sheets) are shown one
// at a time through showMainLevel, which keeps exactly one of them visible.
class WindowRegistry
{
public:
    WindowRegistry() = default;
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    enum class Role
    {
        MainLevel,
        Other
    };

    template <class T, class... Args>
    T* create(Role role, Args&&... args)
    {
        auto window = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = window.get();
        add(std::move(window), role);
        return raw;
    }

    void add(std::unique_ptr<QWidget> window, Role role);

    // The start-up instance of class T, or nullptr when that window does not exist.
    template <class T>
    T* find() const
    {
        for (const auto& entry : m_windows) {
            if (auto* w = qobject_cast<T*>(entry.window.get()))
                return w;
        }
        return nullptr;
    }

    QWidget* mainWindow() const { return m_windows.empty() ? nullptr : m_windows.front().window.get(); }
    std::vector<QWidget*> windows() const;

    // Shows target (a main-level window) first, then hides every other main-level window.
    void showMainLevel(QWidget* target);

    // What a window class remembers from one opening to the next: the last "Trova" key of a
    // list window, which is created anew for every use.
    QString& findKey(const QMetaObject& windowClass) { return m_findKeys[&windowClass]; }

private:
    struct Entry
    {
        std::unique_ptr<QWidget> window;
        Role role;
    };
    std::vector<Entry> m_windows;
    std::map<const QMetaObject*, QString> m_findKeys;
};
